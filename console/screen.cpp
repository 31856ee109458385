#include "console/screen.h"

namespace {

constexpr uint8_t intensity = 8;

// ANSI numbers its colours with bit 0 red and bit 2 blue, the other way round
// from the console.
int AnsiColour(uint8_t colour) {
  return ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2);
}

// Normal colours from base, bright ones from brightBase.
int AnsiCode(uint8_t colour, int base, int brightBase) {
  return ((colour & intensity) != 0 ? brightBase : base) + AnsiColour(colour);
}

}  // namespace

uint8_t WithTextColour(uint8_t attribute, uint8_t colour) {
  return static_cast<uint8_t>((attribute & 240) | (colour & 15));
}

uint8_t WithBackColour(uint8_t attribute, uint8_t colour) {
  return static_cast<uint8_t>((attribute & 15) | ((colour * 16) & 240));
}

std::string ColourSequence(uint8_t attribute) {
  uint8_t fore = attribute & 15;
  uint8_t back = static_cast<uint8_t>(attribute >> 4);
  return "\x1b[" + std::to_string(AnsiCode(fore, 30, 90)) + ";" +
         std::to_string(AnsiCode(back, 40, 100)) + "m";
}

bool CursorCell(const ConsoleWindow& window, int16_t column, int16_t row, int16_t& x, int16_t& y) {
  auto cellX = static_cast<int16_t>(column + window.left - 1);
  auto cellY = static_cast<int16_t>(row + window.top - 1);
  if (cellX < window.left || cellX > window.right || cellY < window.top || cellY > window.bottom) {
    return false;
  }
  x = cellX;
  y = cellY;
  return true;
}
