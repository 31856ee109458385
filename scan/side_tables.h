#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Accepted files below one root, and rows of one side for all pairs together:
// one more stops the run.
inline constexpr int fileLimitPerRoot = 200000;

// Fields ordered to keep the row small: a side table holds up to 200000 of them.
// The upper-cased key of relPath is not stored; the comparison forms it as it
// hashes and compares.
struct FileEntry {
  std::string relPath;  // below the pair's root, beginning with a backslash
  uint64_t size = 0;    // the full length
  double age = 0;       // day number of the local last-write time
  int32_t pairNo = 0;
  bool matched = false;  // extraFiles only: paired with an internal file
};

enum class Side { Extra, Internal };

extern std::vector<FileEntry> internalFiles;
extern std::vector<FileEntry> extraFiles;

void ScanSide(Side side);
// Appends the accepted files of the folder (and, with includeSubfolders, of
// the folders below it) to the side table that ScanSide is filling.
void ScanFolder(const std::string& folder);
[[noreturn]] void StopAtLimit(int limit);
