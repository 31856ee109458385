/*
 * Holds the run's colour scheme, chosen by whether it is Sunday, and applies it through the
 * console's colour setters.
 */
#include "console/colours.h"

#include "console/console.h"

ColourScheme colourScheme;

ColourScheme SchemeOfDay(bool sunday) {
  if (sunday) {
    return ColourScheme{.normalBack = 0, .normalFore = 12, .highlightBack = 5, .highlightFore = 14};
  }
  return ColourScheme{.normalBack = 15, .normalFore = 0, .highlightBack = 14, .highlightFore = 0};
}

// Colours run from 0 to 15: background 5 with text 14 gives 5 * 16 + 14 = 94.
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
