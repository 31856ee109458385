#pragma once

#include <cstdint>

// The screen buffer as taken once at initialisation, in cells counted from 0.
struct ConsoleWindow {
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
};

// The buffer cell (x, y) of a 1-based column and row; false when it lies
// outside the window, and the cursor must then stay where it is.
bool CursorCell(const ConsoleWindow& window, int16_t column, int16_t row, int16_t& x, int16_t& y);
