#include "pairing/folder_lines.h"

namespace {
bool IsAsciiLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
}  // namespace

bool IsFolderLine(std::string_view line) {
  if (line.empty()) return false;
  if (line.front() == '*') return true;
  for (char c : line) {
    if (IsAsciiLetterOrDigit(c)) return true;
  }
  return false;
}

std::string FileExtension(std::string_view path) {
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return {};
  if (path.find_first_of("\\:", dot) != std::string_view::npos) return {};
  return std::string(path.substr(dot));
}

std::string CompleteFolderLine(std::string line, std::string_view root) {
  if (line.size() < 3) line.insert(0, root);
  if (!root.empty() && UpperCased(line.substr(0, 2)) == "Z:") line[0] = root.front();
  bool hasDrive = line.size() >= 2 && line[1] == ':';
  bool isNetworkPath = line.starts_with("\\\\");
  if (!hasDrive && !isNetworkPath) line.insert(0, root);
  if (!line.empty() && line.back() == '\\') line.pop_back();
  return line;
}
