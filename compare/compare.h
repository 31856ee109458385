#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pairing/run_record.h"

inline constexpr int resultCapacity = 100000;

// The files of one pairing key in one folder pair that pair with none, as
// their names differ only in case (PairNamesOfOneKey), each side's in table
// order. They stand in no list and count as nothing.
struct CaseTwinsLeftOut {
  int32_t pairNo = 0;
  std::vector<std::string_view> internalPaths;
  std::vector<std::string_view> extraPaths;
};

// Fills resultLists from the two side tables and marks the matched extraFiles;
// gives the files left out, one entry a key, in the order of their first
// internal file. False, and the comparison ends at once, when an entry would
// go to a list that already holds capacity entries.
bool FillResultLists(RunRecord& run, int capacity = resultCapacity,
                     std::vector<CaseTwinsLeftOut>* leftOut = nullptr);
// Shows the comparing line, fills the result lists and names the files left
// out; past the capacity the run stops (StopAtLimit).
void CompareSides(RunRecord& run);
// The line that names one key's files left out, with their roots.
std::string CaseTwinsNotice(const RunRecord& run, const CaseTwinsLeftOut& files);

// What a pair of partner files yields.
enum class PairOutcome { Equal, Conflict, UpdatedInternal, UpdatedExtra, NoList };
PairOutcome ComparePair(const FileEntry& internal, const FileEntry& extra,
                        const ExclusionRules& rules);
