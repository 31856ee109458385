#include <unistd.h>

#include <climits>

#include "platform/command_line.h"
#include "platform/drive_text.h"
#include "platform/drives_posix.h"

namespace {

std::vector<std::string> arguments;

// Host paths (beginning with a slash, or relative) become drive text; texts
// in drive text or beginning with a backslash are taken as they are, and so
// is a host path holding a backslash, which no drive text can name.
std::string ArgumentText(const std::string& argument) {
  if (argument.empty() || IsDriveText(argument) || argument[0] == '\\') return argument;
  if (argument.find('\\') != std::string::npos) return argument;
  std::string path = argument;
  if (path[0] != '/') {
    char folder[PATH_MAX];
    if (getcwd(folder, sizeof folder) == nullptr) return argument;
    path = std::string(folder) + "/" + path;
  }
  // A trailing slash, as completion in a shell adds it, is no part of the
  // folder: only a drive's own root keeps its backslash.
  path = NormalHostPath(path);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return DriveTextOfArgument(path);
}

}  // namespace

void InitPlatform(int argc, char** argv) {
  arguments.clear();
  for (int i = 1; i < argc; ++i) arguments.push_back(ArgumentText(argv[i]));
}

const std::vector<std::string>& CommandLineArguments() {
  return arguments;
}

std::string WholeFolderText(const std::string& text) {
  return text;
}

std::string WholeFolderLine(const std::string& line) {
  return line;
}
