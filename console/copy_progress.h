#pragma once

#include <cstdint>
#include <string>

// The progress of a copy at the end of the line that names it: the rules both
// targets share. The target only writes the text at the place.

// A copy shorter than this shows no progress, so that a batch of small files
// reads as plain lines.
inline constexpr int64_t progressDelayMs = 500;

// The text at the line's end once the copy has run for elapsedMs: the share
// copied in whole percent, "  37%"; empty before the delay and for an empty
// file.
std::string ProgressText(uint64_t copied, uint64_t total, int64_t elapsedMs);

// The column, counted from 0 on the row above the cursor, where the text of
// textWidth cells follows a line of lineWidth cells that the screen wrapped
// at `columns`; false when the text would not fit into that row.
bool ProgressColumn(size_t lineWidth, size_t textWidth, int columns, int& column);
