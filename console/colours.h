#pragma once

#include <cstdint>

struct ColourScheme {
  uint8_t normalBack = 15;
  uint8_t normalFore = 0;
  uint8_t highlightBack = 14;
  uint8_t highlightFore = 0;
};

// Chosen once by the run driver at start.
extern ColourScheme colourScheme;

ColourScheme SchemeOfDay(bool sunday);
uint8_t NormalAttribute(const ColourScheme& scheme);
void UseNormalColours();
void UseHighlightColours();
