#include <windows.h>

#include "platform/command_line.h"

namespace {
std::vector<std::string> arguments;
}  // namespace

void InitPlatform(int, char**) {
  arguments = SplitCommandLine(GetCommandLineA());
}

const std::vector<std::string>& CommandLineArguments() {
  return arguments;
}
