#pragma once

#include <string>
#include <vector>

// Called once by the entry point. On Windows the arguments come from the
// process's own command line and argc/argv are not used.
void InitPlatform(int argc, char** argv);

// The arguments after the program's own path, quotes removed, in drive text.
const std::vector<std::string>& CommandLineArguments();
