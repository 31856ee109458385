#pragma once

#include <cstdint>
#include <string>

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
