#pragma once

#include <string_view>

// Writes the two lines of a stop, waits for one input line and ends the run.
[[noreturn]] void StopWithMessage(std::string_view firstLine, std::string_view secondLine);
