#include <windows.h>

#include "platform/command_line.h"
#include "platform/path_forms.h"
#include "platform/wide_win32.h"

namespace {

std::vector<std::string> arguments;

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// A drive letter, colon and separator, or two separators: a path that names
// the same folder whatever the current folders are.
bool IsFullPathText(const std::string& text) {
  bool drive = text.size() >= 3 && text[1] == ':' && IsSeparator(text[2]);
  return drive || (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1]));
}

// A call that writes a path into a buffer and tells the length it needs when
// the buffer is too small; empty when it fails.
template <typename Call>
std::wstring PathFromCall(Call call) {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = 0;
  while ((length = call(path.data(), static_cast<DWORD>(path.size()))) >= path.size()) {
    path.resize(length);
  }
  path.resize(length);
  return path;
}

}  // namespace

void InitPlatform(int, char**) {
  arguments = SplitCommandLine(Narrow(GetCommandLineW()));
  for (std::string& argument : arguments) argument = WholeFolderText(argument);
}

const std::vector<std::string>& CommandLineArguments() {
  return arguments;
}

std::string WholeFolderText(const std::string& text) {
  std::string whole = text;
  const std::wstring wide = Wide(text);
  if (!text.empty() && !IsFullPathText(text)) {
    std::wstring full = PathFromCall([&](wchar_t* buffer, DWORD size) {
      return GetFullPathNameW(wide.c_str(), size, buffer, nullptr);
    });
    if (!full.empty()) whole = Narrow(full);
    while (whole.size() > 3 && whole.back() == '\\') whole.pop_back();
  }
  if (whole.find('~') != std::string::npos) {
    const std::wstring shortPath = Wide(whole);
    std::wstring longPath = PathFromCall([&](wchar_t* buffer, DWORD size) {
      return GetLongPathNameW(shortPath.c_str(), buffer, size);
    });
    if (!longPath.empty()) whole = Narrow(longPath);
  }
  return whole;
}

std::string WholeFolderLine(const std::string& line) {
  return WholeFolderText(RootedOnItsDrive(line));
}
