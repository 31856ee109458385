/*
 * Picks the lines of a text that count as folders, completes them with a root and checks that the
 * result stays on its drive or share. The functions share no state and judge the text alone,
 * without looking at the disk. A line is completed first, because NamesFolderOnItsDrive refuses
 * one without drive or share.
 */
#include "pairing/folder_lines.h"

namespace {
bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || IsAsciiLetter(c);
}
// The cast matters where char is signed: bytes from 0x80 up would be negative and count as control
// bytes.
bool IsControlByte(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// True when no ".." among the parts climbs above the first `fixed` of them.
bool StaysBelow(std::string_view rest, int fixed) {
  int depth = 0;
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    std::string_view part = rest.substr(start, end - start);
    if (part == "..") {
      // With fixed 0, \a\..\..\b goes 1, 0, -1 and fails; with fixed 2, server\share\.. goes 1, 2,
      // 1 and fails.
      if (--depth < fixed) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return true;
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

bool NamesFolderOnItsDrive(std::string_view path) {
  for (char c : path) {
    if (IsControlByte(c)) return false;
  }
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') {
    return StaysBelow(path.substr(2), 0);
  }
  // The server and the share of a network path are its root.
  if (path.starts_with("\\\\")) return StaysBelow(path.substr(2), 2);
  return false;
}
