#include "compare/compare.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "compare/partner_search.h"
#include "console/console.h"
#include "scan/exclusion.h"
#include "scan/scanner.h"

namespace {

// In hours. The window around one hour absorbs daylight-saving jumps between
// copies of a file, for equal sizes only.
constexpr double equalAgeTolerance = 0.002;
constexpr double hourWindowLow = 0.998;
constexpr double hourWindowHigh = 1.002;

// Past the capacity the comparison ends, so no entry of any list, conflicts
// included, goes unreported.
template <typename Entry>
bool Append(std::vector<Entry>& list, Entry entry, int capacity) {
  if (list.size() >= static_cast<size_t>(capacity)) return false;
  list.push_back(std::move(entry));
  return true;
}

bool Append(std::vector<ResultEntry>& list, const FileEntry& file, int capacity) {
  return Append(list, ResultEntry{file.pairNo, std::string(file.relPath), file.size, {}}, capacity);
}

bool RecordPair(const FileEntry& internal, const FileEntry& extra, RunRecord& run, int capacity) {
  ResultLists& lists = run.resultLists;
  switch (ComparePair(internal, extra, run.exclusionRules)) {
    case PairOutcome::Equal:
      ++lists.equalCount;
      return true;
    case PairOutcome::Conflict:
      return Append(lists.conflicts, std::string(internal.relPath), capacity);
    case PairOutcome::UpdatedInternal:
      return Append(lists.updatedInternal,
                    ResultEntry{internal.pairNo, std::string(internal.relPath), internal.size,
                                std::string(extra.relPath)},
                    capacity);
    case PairOutcome::UpdatedExtra:
      return Append(lists.updatedExtra,
                    ResultEntry{extra.pairNo, std::string(extra.relPath), extra.size,
                                std::string(internal.relPath)},
                    capacity);
    case PairOutcome::NoList:
      return true;
  }
  return true;
}

}  // namespace

PairOutcome ComparePair(const FileEntry& internal, const FileEntry& extra,
                        const ExclusionRules& rules) {
  const bool sameSize = internal.size == extra.size;
  double hours = (internal.age - extra.age) * 24;
  if (sameSize && std::fabs(hours) > hourWindowLow && std::fabs(hours) < hourWindowHigh) hours = 0;
  if (std::fabs(hours) < equalAgeTolerance) hours = 0;
  // A newer size-only file counts as updated only when its size changed.
  if (hours > 0) {
    return sameSize && IsSizeOnly(internal.relPath, rules) ? PairOutcome::NoList
                                                           : PairOutcome::UpdatedInternal;
  }
  if (hours < 0) {
    return sameSize && IsSizeOnly(extra.relPath, rules) ? PairOutcome::NoList
                                                        : PairOutcome::UpdatedExtra;
  }
  return sameSize ? PairOutcome::Equal : PairOutcome::Conflict;
}

bool FillResultLists(RunRecord& run, int capacity) {
  run.resultLists = {};
  std::vector<FileEntry>& extraFiles = run.extraFiles;
  for (FileEntry& extra : extraFiles) extra.matched = false;
  const PartnerIndex index = IndexExtraFiles(extraFiles);
  for (const FileEntry& internal : run.internalFiles) {
    const int64_t partner = FindPartner(index, internal.pairNo, internal.relPath);
    if (partner < 0) {
      if (!Append(run.resultLists.newInternal, internal, capacity)) return false;
      continue;
    }
    FileEntry& extra = extraFiles[static_cast<size_t>(partner)];
    extra.matched = true;
    if (!RecordPair(internal, extra, run, capacity)) return false;
  }
  // An unmatched extramemory file has an internal namesake exactly when it is
  // not the first of its key and the first one found a partner.
  for (size_t i = 0; i < extraFiles.size(); ++i) {
    const FileEntry& extra = extraFiles[i];
    if (extra.matched) continue;
    const auto first = static_cast<size_t>(FindPartner(index, extra.pairNo, extra.relPath));
    if (first == i || !extraFiles[first].matched) {
      if (!Append(run.resultLists.newExtra, extra, capacity)) return false;
    }
  }
  return true;
}

void CompareSides(RunRecord& run) {
  WriteLine("Comparing the files ...");
  FlushConsole();
  if (!FillResultLists(run)) StopAtLimit(resultCapacity);
}
