#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/side_tables.h"

inline constexpr int resultCapacity = 100000;

struct ResultEntry {
  int32_t pairNo = 0;
  std::string relPath;
  uint64_t size = 0;
};

struct ResultLists {
  std::vector<ResultEntry> newInternal;
  std::vector<ResultEntry> updatedInternal;
  std::vector<ResultEntry> newExtra;
  std::vector<ResultEntry> updatedExtra;
  std::vector<std::string> conflicts;  // relPaths of the internal side
  int32_t equalCount = 0;
};

extern ResultLists resultLists;

void CompareSides();

// What a pair of partner files yields.
enum class PairOutcome { Equal, Conflict, UpdatedInternal, UpdatedExtra, NoList };
PairOutcome ComparePair(const FileEntry& internal, const FileEntry& extra);
