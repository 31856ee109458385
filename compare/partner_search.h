#pragma once

#include <cstdint>
#include <string_view>

// Finds an internal file's partner among extraFiles: the first entry in table
// order with the same pairNo and the same relKey (relPath with a to z
// upper-cased). A hash index over extraFiles keeps the cost linear.

// Indexes extraFiles as it stands; call again after the table changes.
void IndexExtraFiles();
// Index into extraFiles of the first such entry, or -1.
int64_t FindPartner(int32_t pairNo, std::string_view relPath);
