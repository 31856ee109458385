#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int fileLimitPerRoot = 200000;

struct FileEntry {
  int32_t pairNo = 0;
  std::string relPath;  // below the pair's root, beginning with a backslash
  std::string relKey;   // relPath upper-cased (a to z), filled by the comparison
  uint64_t size = 0;    // the full length
  double age = 0;       // day number of the local last-write time
  bool matched = false;
};

enum class Side { Extra, Internal };

extern std::vector<FileEntry> internalFiles;
extern std::vector<FileEntry> extraFiles;

void ScanSide(Side side);
void ScanFolder(const std::string& folder);
[[noreturn]] void StopAtLimit(int limit);
