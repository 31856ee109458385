#pragma once

#include <string>

// The user's documents folder without a trailing backslash; empty when the
// system cannot name it.
std::string DocumentsFolder();
