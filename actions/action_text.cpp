#include "actions/action_text.h"

#include <cstddef>
#include <cstdint>

namespace {
constexpr std::size_t screenPathLength = 72;
constexpr std::size_t screenHeadLength = 30;
constexpr std::size_t screenTailLength = 36;
constexpr std::string_view screenGap = " .... ";

constexpr uint64_t megabyteThreshold = 1000000;  // decimal, not 1048576
constexpr uint64_t megabyte = 1048576;
constexpr uint64_t kilobyte = 1024;
constexpr uint64_t wholeFrom = 10;  // values from 10 on are shown without decimals

// size / unit rounded half up to the given decimals, with a full stop as
// separator; integer arithmetic, so no locale and no binary fraction meddles.
std::string Rounded(uint64_t size, uint64_t unit, int decimals) {
  uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // Decimals are asked for below 10 units only, so size * scale cannot
  // overflow; without them scale is 1 and the full 64-bit range is kept.
  uint64_t scaled = size * scale;
  uint64_t value = scaled / unit + (scaled % unit * 2 >= unit ? 1 : 0);
  if (decimals == 0) return std::to_string(value);
  std::string fraction = std::to_string(value % scale);
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  return std::to_string(value / scale) + "." + fraction;
}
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

std::string SizeText(uint64_t size) {
  if (size >= megabyteThreshold) {
    int decimals = size >= wholeFrom * megabyte ? 0 : 1;
    return " : " + Rounded(size, megabyte, decimals) + " MB";
  }
  int decimals = size >= wholeFrom * kilobyte ? 0 : 3;
  return " : " + Rounded(size, kilobyte, decimals) + " KB";
}
