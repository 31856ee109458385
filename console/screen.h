#pragma once

#include <cstdint>
#include <string>

// The rules of the screen that both targets share: the text attribute and
// the cells of the window.

// The console text attribute: background colour in bits 4 to 7, foreground in
// bits 0 to 3, each in the console encoding (bit 0 blue, bit 1 green, bit 2
// red, bit 3 intensity).

// The attribute with the foreground set to the low four bits of colour.
uint8_t WithTextColour(uint8_t attribute, uint8_t colour);
// The attribute with the background set to the low four bits of colour.
uint8_t WithBackColour(uint8_t attribute, uint8_t colour);

// The ANSI select-graphic-rendition sequence that shows the attribute's two
// colours on a terminal.
std::string ColourSequence(uint8_t attribute);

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
