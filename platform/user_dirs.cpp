/*
 * Goes through the text line by line, unquotes the value of each documents setting and puts the
 * home folder in for a leading variable, so a later usable line replaces an earlier one.
 */
#include "platform/user_dirs.h"

#include <string_view>

#include "platform/text_lines.h"

namespace {

constexpr std::string_view key = "XDG_DOCUMENTS_DIR=";
constexpr std::string_view homeVariable = "$HOME";

// The value of a shell assignment: quotes removed, backslash escapes taken.
std::string ShellValue(std::string_view value) {
  std::string text;
  bool quoted = !value.empty() && value.front() == '"';
  if (quoted) value.remove_prefix(1);
  for (size_t i = 0; i < value.size(); ++i) {
    if (quoted && value[i] == '"') break;
    // The escaped character is taken as it stands, so an escaped quote does not end the value.
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    text += value[i];
  }
  return text;
}

}  // namespace

std::string DocumentsDirOfUserDirs(const std::string& text, const std::string& home) {
  std::string folder;
  for (const std::string& line : SplitTextLines(text)) {
    std::string_view rest = line;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (rest.substr(0, key.size()) != key) continue;
    std::string value = ShellValue(rest.substr(key.size()));
    // The variable's name must end here or at a slash: $HOMEWORK/x matches neither branch and
    // leaves the folder as it was.
    if (value.compare(0, homeVariable.size(), homeVariable) == 0 &&
        (value.size() == homeVariable.size() || value[homeVariable.size()] == '/')) {
      if (home.empty()) continue;
      folder = home + value.substr(homeVariable.size());
    } else if (!value.empty() && value[0] == '/') {
      folder = value;
    }
  }
  return folder;
}
