#include <windows.h>

#include "platform/command_line.h"
#include "platform/wide_win32.h"

namespace {
std::vector<std::string> arguments;
}  // namespace

void InitPlatform(int, char**) {
  arguments = SplitCommandLine(Narrow(GetCommandLineW()));
}

const std::vector<std::string>& CommandLineArguments() {
  return arguments;
}
