#include "compare/compare.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "compare/case_twins.h"
#include "compare/partner_search.h"
#include "console/console.h"
#include "pairing/pair_table.h"
#include "scan/exclusion.h"
#include "scan/scanner.h"

namespace {

// In hours. The window around one hour absorbs daylight-saving jumps between
// copies of a file, for equal sizes only.
constexpr double equalAgeTolerance = 0.002;
constexpr double hourWindowLow = 0.998;
constexpr double hourWindowHigh = 1.002;

constexpr const char* caseTwinsNotice = "Names that differ only in case are left out: ";

// What the comparison learns of an extramemory row's key, kept on the key's
// first row, and of the row itself.
enum KeyState : uint8_t {
  severalExtraNames = 1,
  anInternalName = 2,
  severalInternalNames = 4,
  rowLeftOut = 8,
};

// A key found on both sides and under several names on one of them.
bool HasCaseTwins(uint8_t state) {
  return (state & anInternalName) != 0 && (state & (severalExtraNames | severalInternalNames)) != 0;
}

// An internal row's partner: the extramemory row + 1, or one of these.
constexpr uint32_t noPartner = 0;
constexpr uint32_t leftOut = UINT32_MAX;

// One key with case twins: the first extramemory row of the key, and the rows
// of the key on each side in table order.
struct TwinKey {
  uint32_t firstExtra;
  std::vector<uint32_t> internalRows, extraRows;
};

// Gives each internal row of a key with case twins the partner the rule
// chooses, or leftOut, and marks the extramemory rows that pair with none.
// The partner found for such a row is the first extramemory row of its key.
void PairCaseTwins(const RunRecord& run, const PartnerIndex& index, std::vector<uint32_t>& partners,
                   std::vector<uint8_t>& keyStates, std::vector<CaseTwinsLeftOut>* leftOutFiles) {
  std::vector<TwinKey> keys;
  std::unordered_map<uint32_t, size_t> keyOfFirst;
  for (size_t i = 0; i < partners.size(); ++i) {
    if (partners[i] == noPartner) continue;
    const uint32_t first = partners[i] - 1;
    if (!HasCaseTwins(keyStates[first])) continue;
    auto [at, added] = keyOfFirst.try_emplace(first, keys.size());
    if (added) keys.push_back({first, {}, {first}});
    keys[at->second].internalRows.push_back(static_cast<uint32_t>(i));
  }
  for (const auto& [first, later] : index.laterOfKey) {
    auto at = keyOfFirst.find(first);
    if (at != keyOfFirst.end()) keys[at->second].extraRows.push_back(later);
  }
  for (const TwinKey& key : keys) {
    std::vector<std::string_view> internalNames, extraNames;
    for (uint32_t row : key.internalRows) internalNames.push_back(run.internalFiles[row].relPath);
    for (uint32_t row : key.extraRows) extraNames.push_back(run.extraFiles[row].relPath);
    const std::vector<int64_t> chosen = PairNamesOfOneKey(internalNames, extraNames);
    CaseTwinsLeftOut files{
        .pairNo = run.extraFiles[key.firstExtra].pairNo, .internalPaths = {}, .extraPaths = {}};
    std::vector<bool> paired(extraNames.size(), false);
    for (size_t i = 0; i < chosen.size(); ++i) {
      if (chosen[i] < 0) {
        partners[key.internalRows[i]] = leftOut;
        files.internalPaths.push_back(internalNames[i]);
      } else {
        const auto e = static_cast<size_t>(chosen[i]);
        partners[key.internalRows[i]] = key.extraRows[e] + 1;
        paired[e] = true;
      }
    }
    for (size_t e = 0; e < extraNames.size(); ++e) {
      if (paired[e]) continue;
      keyStates[key.extraRows[e]] |= rowLeftOut;
      files.extraPaths.push_back(extraNames[e]);
    }
    const bool noneLeftOut = files.internalPaths.empty() && files.extraPaths.empty();
    if (leftOutFiles != nullptr && !noneLeftOut) leftOutFiles->push_back(std::move(files));
  }
}

// Past the capacity the comparison ends, so no entry of any list, conflicts
// included, goes unreported.
template <typename Entry>
bool Append(std::vector<Entry>& list, Entry entry, int capacity) {
  if (list.size() >= static_cast<size_t>(capacity)) return false;
  list.push_back(std::move(entry));
  return true;
}

// An entry of the file; an updated one names its partner on the other side.
bool Append(std::vector<ResultEntry>& list, const FileEntry& file, int capacity,
            std::string_view partnerPath = {}) {
  return Append(list,
                ResultEntry{.pairNo = file.pairNo,
                            .relPath = std::string(file.relPath),
                            .size = file.size,
                            .partnerPath = std::string(partnerPath)},
                capacity);
}

bool RecordPair(const FileEntry& internal, const FileEntry& extra, RunRecord& run, int capacity) {
  ResultLists& lists = run.resultLists;
  switch (ComparePair(internal, extra, run.exclusionRules)) {
    case PairOutcome::Equal:
      ++lists.equalCount;
      return true;
    case PairOutcome::Conflict:
      return Append(lists.conflicts, internal, capacity);
    case PairOutcome::UpdatedInternal:
      return Append(lists.updatedInternal, internal, capacity, extra.relPath);
    case PairOutcome::UpdatedExtra:
      return Append(lists.updatedExtra, extra, capacity, internal.relPath);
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

bool FillResultLists(RunRecord& run, int capacity, std::vector<CaseTwinsLeftOut>* leftOutFiles) {
  run.resultLists = {};
  const std::vector<FileEntry>& internalFiles = run.internalFiles;
  std::vector<FileEntry>& extraFiles = run.extraFiles;
  for (FileEntry& extra : extraFiles) extra.matched = false;
  const PartnerIndex index = IndexExtraFiles(extraFiles);
  // First each internal file's key is found, and how many names it has on
  // each side; a key of one name a side, nearly every key, pairs as found.
  std::vector<uint32_t> partners(internalFiles.size(), noPartner);
  std::vector<uint8_t> keyStates(extraFiles.size(), 0);
  for (const auto& [first, later] : index.laterOfKey) keyStates[first] |= severalExtraNames;
  bool caseTwins = false;
  for (size_t i = 0; i < internalFiles.size(); ++i) {
    const int64_t partner = FindPartner(index, internalFiles[i].pairNo, internalFiles[i].relPath);
    if (partner < 0) continue;
    partners[i] = static_cast<uint32_t>(partner) + 1;
    uint8_t& state = keyStates[static_cast<size_t>(partner)];
    if ((state & anInternalName) != 0) state |= severalInternalNames;
    state |= anInternalName;
    caseTwins = caseTwins || HasCaseTwins(state);
  }
  if (caseTwins) PairCaseTwins(run, index, partners, keyStates, leftOutFiles);
  for (size_t i = 0; i < internalFiles.size(); ++i) {
    const FileEntry& internal = internalFiles[i];
    if (partners[i] == leftOut) continue;
    if (partners[i] == noPartner) {
      if (!Append(run.resultLists.newInternal, internal, capacity)) return false;
      continue;
    }
    FileEntry& extra = extraFiles[partners[i] - 1];
    extra.matched = true;
    if (!RecordPair(internal, extra, run, capacity)) return false;
  }
  // An extramemory file neither paired nor left out has no internal file of
  // its key.
  for (size_t i = 0; i < extraFiles.size(); ++i) {
    const FileEntry& extra = extraFiles[i];
    if (extra.matched || (keyStates[i] & rowLeftOut) != 0) continue;
    if (!Append(run.resultLists.newExtra, extra, capacity)) return false;
  }
  return true;
}

void CompareSides(RunRecord& run) {
  WriteLine("Comparing the files ...");
  FlushConsole();
  std::vector<CaseTwinsLeftOut> leftOutFiles;
  const bool withinCapacity = FillResultLists(run, resultCapacity, &leftOutFiles);
  for (const CaseTwinsLeftOut& files : leftOutFiles) WriteLine(CaseTwinsNotice(run, files));
  if (!withinCapacity) StopAtLimit(resultCapacity);
}

std::string CaseTwinsNotice(const RunRecord& run, const CaseTwinsLeftOut& files) {
  std::string line = caseTwinsNotice;
  const char* separator = "";
  for (const auto& [side, paths] : {std::pair{Side::Internal, &files.internalPaths},
                                    std::pair{Side::Extra, &files.extraPaths}}) {
    for (std::string_view path : *paths) {
      line.append(separator).append(PairRoot(run.folderPairTable, files.pairNo, side)).append(path);
      separator = ", ";
    }
  }
  return line;
}
