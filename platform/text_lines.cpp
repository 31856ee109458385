#include "platform/text_lines.h"

namespace {
constexpr char endOfFile = 26;
}

std::vector<std::string> SplitTextLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // a character of an unended line was kept
  for (char c : bytes) {
    if (c == endOfFile) break;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      continue;
    }
    if (c == '\r') continue;
    line += c;
    open = true;
  }
  if (open) lines.push_back(line);
  return lines;
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
  std::string text;
  size_t length = 0;
  for (const std::string& line : lines) length += line.size() + 2;
  text.reserve(length);
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}
