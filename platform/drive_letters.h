#pragma once

#include <string>

// True when a command-line argument is a host folder that no drive letter
// names, because every letter from E on was taken already. Never on Windows,
// where every folder has its letter.
bool LacksDriveLetter(const std::string& argument);
