#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Line texts of the lists, the copy batch and the deletion; no system calls.

// The number right-aligned in a field of width characters (wider numbers take
// more), ") ", then the text.
std::string NumberedLine(int number, int width, std::string_view text);

// A path as one line of the screen holds it: longer than 72 characters, its
// first 30, " .... " and its last 36.
std::string ScreenPath(std::string_view fullPath);

// A file size as the copy batch shows it behind the file's line: " : ", the
// size in KB below 1000000 bytes and in MB from there, with three, one or no
// decimals, and the unit.
std::string SizeText(uint64_t size);
