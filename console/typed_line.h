#pragma once

#include <string>

// Keys typed ahead, before a line is asked for, begin that line on a
// terminal: characters are kept, Backspace takes one back, Enter ends the
// line; other keys are dropped. Takes every whole key from the front of
// pending and leaves a pending extended code as it was; echo gets what the
// terminal must show for them. True when Enter has ended the line.
bool TakeTypedLineStart(std::string& pending, std::string& line, std::string& echo);
