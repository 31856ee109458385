#include "console/terminal_size.h"

// No call to ask: the screen takes the size it takes for a terminal that
// tells none.
bool TerminalSize(int, int&, int&) {
  return false;
}
