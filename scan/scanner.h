#pragma once

#include "pairing/run_record.h"

// Accepted files below one root, and rows of one side for all pairs together:
// one more stops the run.
inline constexpr int fileLimitPerRoot = 200000;

// Empties the side's table (internalFiles or extraFiles) and fills it with the
// accepted files below that side's root of every pair, in pair order. False,
// and the walk ends at once, when a file is found while the table already
// holds limit rows.
bool FillSideTable(Side side, RunRecord& run, int limit = fileLimitPerRoot);
// Shows the scanning line and fills the side table; past the limit the run
// stops (StopAtLimit).
void ScanSide(Side side, RunRecord& run);
// The orderly stop at a count limit: the limit's line, "Press ENTER", the wait
// and the end of the run.
[[noreturn]] void StopAtLimit(int limit);
