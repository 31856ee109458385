#include "console/copy_progress.h"

std::string ProgressText(uint64_t copied, uint64_t total, int64_t elapsedMs) {
  if (total == 0 || elapsedMs < progressDelayMs) return {};
  constexpr double whole = 100;
  auto percent = static_cast<int>(static_cast<double>(copied) / static_cast<double>(total) * whole);
  // 100% only once the last byte is there.
  if (copied < total && percent >= 100) percent = 99;
  if (copied >= total) percent = 100;
  std::string text = std::to_string(percent) + "%";
  return std::string(5 - text.size(), ' ') + text;
}

bool ProgressColumn(size_t lineWidth, size_t textWidth, int columns, int& column) {
  if (columns <= 0) return false;
  auto width = static_cast<size_t>(columns);
  size_t end = lineWidth % width;
  // A line that fills its last row leaves no room on it.
  if (lineWidth > 0 && end == 0) return false;
  if (end + textWidth >= width) return false;
  column = static_cast<int>(end);
  return true;
}
