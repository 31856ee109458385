#pragma once

#include <cstdint>

// The window, attribute, code page and title of the console, the screen
// painted and the cursor at the top left.
void SetUpScreen(uint8_t attribute, int16_t reservedRows);
// The last row of the window: reservedRows short of the largest, at most 72.
int16_t WindowBottom(int largestRows, int16_t reservedRows);
