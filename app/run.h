#pragma once

#include <cstdint>
#include <string>

void SetUpScreen(uint8_t attribute, int16_t reservedRows);
// The last row of the window: reservedRows short of the largest, at most 72.
int16_t WindowBottom(int largestRows, int16_t reservedRows);
// The "Date and time: " line the run began with.
extern std::string runStartLine;

// The phases of one run, in their fixed order.
void RunTwinfold();
