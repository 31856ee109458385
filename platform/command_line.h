#pragma once

#include <string>
#include <string_view>
#include <vector>

// Called once by the entry point. On Windows the arguments come from the
// process's own command line and argc/argv are not used.
void InitPlatform(int argc, char** argv);

// The arguments after the program's own path, quotes removed, in drive text.
const std::vector<std::string>& CommandLineArguments();

// The arguments of a whole command line after the program's own path: split
// at blanks and control characters; a double-quoted stretch keeps its blanks
// and loses its quotes, so a dragged path with blanks is one argument.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);
