#pragma once

#include <string>

// The message of the last failed operation of this layer: trailing blanks,
// line ends and full stops removed.
std::string SystemErrorText();

// A system's message as the program shows it: trailing blanks, line ends and
// full stops removed.
std::string TrimSystemMessage(std::string message);
