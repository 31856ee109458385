#include "console/colours.h"

#include "console/console.h"

ColourScheme colourScheme;

ColourScheme SchemeOfDay(bool sunday) {
  if (sunday) return ColourScheme{0, 12, 5, 14};
  return ColourScheme{15, 0, 14, 0};
}

uint8_t NormalAttribute(const ColourScheme& scheme) {
  return static_cast<uint8_t>(scheme.normalBack * 16 + scheme.normalFore);
}

void UseNormalColours() {
  SetBackColour(colourScheme.normalBack);
  SetTextColour(colourScheme.normalFore);
}

void UseHighlightColours() {
  SetBackColour(colourScheme.highlightBack);
  SetTextColour(colourScheme.highlightFore);
}
