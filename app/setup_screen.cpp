#include <algorithm>

#include "app/run.h"
#include "console/console.h"

namespace {
constexpr int16_t highestWindowBottom = 72;
constexpr unsigned outputCodePage = 775;
constexpr const char* windowTitle = "  Twinfold  2011-02-17   QX";
}  // namespace

void SetUpScreen(uint8_t attribute, int16_t reservedRows) {
  int bottom = std::min<int>(LargestWindowRows() - reservedRows, highestWindowBottom);
  SetWindowRect(0, 0, 79, static_cast<int16_t>(bottom));
  SetTextAttribute(attribute);
  SetOutputCodePage(outputCodePage);
  SetTitle(windowTitle);
  PaintScreen();
  PlaceCursor(0, 0);
}
