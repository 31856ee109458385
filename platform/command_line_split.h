#pragma once

#include <string>
#include <string_view>
#include <vector>

// The arguments of a whole command line after the program's own path: split
// at blanks and control characters; a double-quoted stretch keeps its blanks
// and loses its quotes, so a dragged path with blanks is one argument.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);
