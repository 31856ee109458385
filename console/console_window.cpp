/*
 * Offsets a position by the window's top-left corner, then checks it against the inclusive edges.
 */
#include "console/console_window.h"

bool CursorCell(const ConsoleWindow& window, int16_t column, int16_t row, int16_t& x, int16_t& y) {
  // With left 0, column 1 gives cell 0; column 0 gives -1 and is refused.
  auto cellX = static_cast<int16_t>(column + window.left - 1);
  auto cellY = static_cast<int16_t>(row + window.top - 1);
  if (cellX < window.left || cellX > window.right || cellY < window.top || cellY > window.bottom) {
    return false;
  }
  x = cellX;
  y = cellY;
  return true;
}
