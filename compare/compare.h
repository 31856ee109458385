#pragma once

#include "pairing/run_record.h"

inline constexpr int resultCapacity = 100000;

// Fills resultLists from the two side tables and marks the matched extraFiles.
// False, and the comparison ends at once, when an entry would go to a list
// that already holds capacity entries.
bool FillResultLists(RunRecord& run, int capacity = resultCapacity);
// Shows the comparing line and fills the result lists; past the capacity the
// run stops (StopAtLimit).
void CompareSides(RunRecord& run);

// What a pair of partner files yields.
enum class PairOutcome { Equal, Conflict, UpdatedInternal, UpdatedExtra, NoList };
PairOutcome ComparePair(const FileEntry& internal, const FileEntry& extra,
                        const ExclusionRules& rules);
