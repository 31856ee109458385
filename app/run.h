#pragma once

#include <cstdint>

void SetUpScreen(uint8_t attribute, int16_t reservedRows);
// The phases of one run, in their fixed order.
void RunTwinfold();
