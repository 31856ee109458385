#pragma once

#include <cstdint>
#include <string>

#include "scan/side_tables.h"

// The root of pair pairNo on the given side; a file's full path is this root
// followed by its relPath.
const std::string& PairRoot(int32_t pairNo, Side side);
