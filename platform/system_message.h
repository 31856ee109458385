#pragma once

#include <string>

// A system's message as the program shows it: trailing blanks, line ends and
// full stops removed.
std::string TrimSystemMessage(std::string message);
