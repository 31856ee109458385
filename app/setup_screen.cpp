/*
 * Prepares the console for a run, with the window sized before the screen is painted.
 */
#include "app/setup_screen.h"

#include <algorithm>

#include "console/console.h"

namespace {
constexpr int16_t highestWindowBottom = 72;
constexpr unsigned outputCodePage = 775;
constexpr const char* windowTitle = "  Twinfold  2011-02-17   QX";
}  // namespace

int16_t WindowBottom(int largestRows, int16_t reservedRows) {
  // With 7 rows reserved, 60 rows give 53, while 100 give 93, which is cut to 72.
  return static_cast<int16_t>(std::min<int>(largestRows - reservedRows, highestWindowBottom));
}

void SetUpScreen(uint8_t attribute, int16_t reservedRows) {
  SetWindowRect(0, 0, 79, WindowBottom(LargestWindowRows(), reservedRows));
  SetTextAttribute(attribute);
  SetOutputCodePage(outputCodePage);
  SetTitle(windowTitle);
  PaintScreen();
  PlaceCursor(0, 0);
}
