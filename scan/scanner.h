#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "pairing/run_record.h"

// Accepted files below one root, and rows of one side for all pairs together:
// one more stops the run.
inline constexpr int fileLimitPerRoot = 200000;

// A folder of a pair that could not be listed, by its path below the pair's
// root (empty for the root itself).
struct UnlistedFolder {
  int32_t pairNo = 0;
  std::string relFolder;
};

// A pair whose walk met the other side's root: the roots are one and the
// same folder, or one lies inside the other, whatever their names say.
struct OverlappingPair {
  int32_t pairNo = 0;
  bool sameFolder = false;
};

// What the scan of one side found besides its files.
struct SideScan {
  bool withinLimit = true;
  std::vector<std::string> notices;  // lines to show, in the order of the walk
  std::vector<UnlistedFolder> unlisted;
  std::vector<OverlappingPair> overlapping;
};

// Empties the side's table (internalFiles or extraFiles) and fills it with the
// accepted files below that side's root of every pair, in pair order. Past
// limit rows, and as soon as abandon is set, the walk ends at once with
// withinLimit false. Reads only the pairs' roots, the subfolder flag and the
// rules of the record, so both sides may be filled at once.
SideScan FillSideTable(Side side, RunRecord& run, int limit = fileLimitPerRoot,
                       const std::atomic<bool>* abandon = nullptr);
// Removes every row of each overlapping pair from both side tables, after its
// notice: the same files would stand on both sides, and a deletion could
// take the only copy.
void DropOverlappingRows(RunRecord& run, const std::vector<OverlappingPair>& overlapping);
// Removes the rows of the same pair below a folder that the other side could
// not list (the path compared as the pairing compares it): unseen partners
// must not make them new.
void KeepOutBelow(std::vector<FileEntry>& table, const std::vector<UnlistedFolder>& unlisted);
// Shows the scanning lines and fills both side tables, the two sides walked at
// once; past the limit the run stops (StopAtLimit).
void ScanSides(RunRecord& run);
// The orderly stop at a count limit: the limit's line, "Press ENTER", the wait
// and the end of the run.
[[noreturn]] void StopAtLimit(int limit);
