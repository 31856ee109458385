#include "compare/compare.h"

#include <cmath>
#include <string>
#include <vector>

#include "compare/partner_search.h"
#include "console/console.h"
#include "scan/exclusion.h"
#include "scan/side_tables.h"

ResultLists resultLists;

namespace {

// In hours. The window around one hour absorbs daylight-saving jumps between
// copies of a file, for equal sizes only.
constexpr double equalAgeTolerance = 0.002;
constexpr double hourWindowLow = 0.998;
constexpr double hourWindowHigh = 1.002;

void Append(std::vector<ResultEntry>& list, const FileEntry& file) {
  if (list.size() >= static_cast<size_t>(resultCapacity)) StopAtLimit(resultCapacity);
  list.push_back({file.pairNo, file.relPath, file.size});
}

void AppendConflict(const FileEntry& internal) {
  // Past the capacity the run stops like the other lists, so no conflict goes unreported.
  if (resultLists.conflicts.size() >= static_cast<size_t>(resultCapacity)) {
    StopAtLimit(resultCapacity);
  }
  resultLists.conflicts.push_back(internal.relPath);
}

void RecordPair(const FileEntry& internal, const FileEntry& extra) {
  switch (ComparePair(internal, extra)) {
    case PairOutcome::Equal:
      ++resultLists.equalCount;
      break;
    case PairOutcome::Conflict:
      AppendConflict(internal);
      break;
    case PairOutcome::UpdatedInternal:
      Append(resultLists.updatedInternal, internal);
      break;
    case PairOutcome::UpdatedExtra:
      Append(resultLists.updatedExtra, extra);
      break;
    case PairOutcome::NoList:
      break;
  }
}

}  // namespace

PairOutcome ComparePair(const FileEntry& internal, const FileEntry& extra) {
  const bool sameSize = internal.size == extra.size;
  double hours = (internal.age - extra.age) * 24;
  if (sameSize && std::fabs(hours) > hourWindowLow && std::fabs(hours) < hourWindowHigh) hours = 0;
  if (std::fabs(hours) < equalAgeTolerance) hours = 0;
  // A newer size-only file counts as updated only when its size changed.
  if (hours > 0) {
    return sameSize && IsSizeOnly(internal.relPath) ? PairOutcome::NoList
                                                    : PairOutcome::UpdatedInternal;
  }
  if (hours < 0) {
    return sameSize && IsSizeOnly(extra.relPath) ? PairOutcome::NoList : PairOutcome::UpdatedExtra;
  }
  return sameSize ? PairOutcome::Equal : PairOutcome::Conflict;
}

void CompareSides() {
  WriteLine("Comparing the files ...");
  FlushConsole();
  resultLists = {};
  for (FileEntry& extra : extraFiles) extra.matched = false;
  IndexExtraFiles();
  for (const FileEntry& internal : internalFiles) {
    const int64_t partner = FindPartner(internal.pairNo, internal.relPath);
    if (partner < 0) {
      Append(resultLists.newInternal, internal);
      continue;
    }
    FileEntry& extra = extraFiles[static_cast<size_t>(partner)];
    extra.matched = true;
    RecordPair(internal, extra);
  }
  // An unmatched extramemory file has an internal namesake exactly when it is
  // not the first of its key and the first one found a partner.
  for (size_t i = 0; i < extraFiles.size(); ++i) {
    const FileEntry& extra = extraFiles[i];
    if (extra.matched) continue;
    const auto first = static_cast<size_t>(FindPartner(extra.pairNo, extra.relPath));
    if (first == i || !extraFiles[first].matched) Append(resultLists.newExtra, extra);
  }
}
