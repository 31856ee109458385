/*
 * Asks the terminal driver for its window size; on failure columns and rows stay untouched.
 */
#include <sys/ioctl.h>

#include "console/terminal_size.h"

bool TerminalSize(int terminal, int& columns, int& rows) {
  winsize size{};
  if (ioctl(terminal, TIOCGWINSZ, &size) != 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}
