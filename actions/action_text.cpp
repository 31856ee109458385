#include "actions/action_text.h"

#include <cstddef>

namespace {
constexpr std::size_t screenPathLength = 72;
constexpr std::size_t screenHeadLength = 30;
constexpr std::size_t screenTailLength = 36;
constexpr std::string_view screenGap = " .... ";
}  // namespace

std::string NumberedLine(int number, int width, std::string_view text) {
  std::string digits = std::to_string(number);
  std::string line;
  if (digits.size() < static_cast<std::size_t>(width)) line.assign(width - digits.size(), ' ');
  line += digits;
  line += ") ";
  line += text;
  return line;
}

std::string ScreenPath(std::string_view fullPath) {
  if (fullPath.size() <= screenPathLength) return std::string(fullPath);
  std::string shown(fullPath.substr(0, screenHeadLength));
  shown += screenGap;
  shown += fullPath.substr(fullPath.size() - screenTailLength);
  return shown;
}
