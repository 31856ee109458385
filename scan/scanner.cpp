#include "scan/scanner.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/orderly_stop.h"
#include "pairing/pair_table.h"
#include "platform/civil_time.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folder_walk.h"
#include "platform/interrupt.h"
#include "platform/pairing_key.h"
#include "platform/run_end.h"
#include "platform/temporary_name.h"
#include "platform/upper_case.h"
#include "scan/exclusion.h"

namespace {

constexpr uint32_t leftOutAttributes = attributeHidden | attributeSystem;
constexpr const char* leftOutNotice =
    "Names holding a backslash or a control character are left out in ";
constexpr const char* leftoverRemoved = "Removed the temporary file of an interrupted copy: ";
constexpr const char* leftoverKept =
    "The temporary file of an interrupted copy cannot be removed: ";
// Trash and system folders that sit directly below a drive root on sticks
// and disks: their files belong to no one's folders.
constexpr std::string_view driveRootTrash[] = {"$RECYCLE.BIN", "SYSTEM VOLUME INFORMATION",
                                               ".TRASH"};
constexpr std::string_view trashOfUser = ".TRASH-";
// Blocks double from the first to the largest: a walk of a few files takes
// little, and a large one few blocks.
constexpr size_t firstPathBlock = size_t{1} << 12;
constexpr size_t largestPathBlock = size_t{1} << 20;
constexpr size_t rowsPerChunk = 4096;

// What the walks of one side share.
struct SideShare {
  const RunRecord& run;
  const std::atomic<bool>* abandon;
  int limit;
  std::vector<FileEntry>& table;
  std::atomic<int> accepted{0};  // files of the side so far, every walk's together
  // Of a pair's walks, the first one not yet done writes its rows straight
  // into the table; the later ones keep theirs until it is done, and join in
  // walk order.
  std::mutex joining{};
  std::atomic<size_t> head{0};
};

// One walk of a side: a root's own folder, or the tree of one folder below a
// root.
struct ScanWalk {
  SideShare& side;
  size_t order;  // among the walks of the pair below the root's own folder
  int32_t pairNo;
  bool atDriveRoot;
  FolderWalk folders;
  std::string relFolder;  // below the root, each folder after a backslash
  bool straight = false;  // rows go into the side table, not into chunks
  bool done = false;      // under the side's joining lock
  // Rows kept until the walk may join: in chunks of a fixed size, each freed
  // as soon as it joins, where a growing vector would hold up to twice its
  // rows at its peak.
  std::vector<std::vector<FileEntry>> rows{};
  PathStore paths{};
  SideScan found{};
};

// The pending subfolders of one folder on the walk's way down.
struct PendingFolder {
  std::vector<std::string> subfolders;  // in listing order
  size_t next = 0;
  size_t relFolderLength = 0;  // the folder's own
};

bool HasWindowsText(const std::string& name) {
  for (char c : name) {
    if (c == '\\' || static_cast<unsigned char>(c) < 32) return false;
  }
  return true;
}

bool IsDriveRoot(const std::string& root) {
  return (root.size() == 2 || (root.size() == 3 && root[2] == '\\')) && root[1] == ':';
}

bool IsTrashFolder(const std::string& name) {
  const std::string upper = UpperCased(name);
  for (std::string_view trash : driveRootTrash) {
    if (upper == trash) return true;
  }
  if (!upper.starts_with(trashOfUser) || upper.size() == trashOfUser.size()) return false;
  return upper.find_first_not_of("0123456789", trashOfUser.size()) == std::string::npos;
}

const char* ScanningLine(Side side, bool folderPairMode) {
  if (side == Side::Extra)
    return folderPairMode ? "Scanning folder 2 ..." : "Scanning extramemory ...";
  return folderPairMode ? "Scanning folder 1 ..." : "Scanning internal disk ...";
}

// The folder, a backslash and the name, kept in the store.
std::string_view StorePath(PathStore& store, std::string_view folder, std::string_view name) {
  const size_t length = folder.size() + 1 + name.size();
  if (store.free < length) {
    const size_t doubled = firstPathBlock << std::min<size_t>(store.blocks.size(), 8);
    const size_t size = std::max(std::min(doubled, largestPathBlock), length);
    store.blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
    store.next = store.blocks.back().get();
    store.free = size;
  }
  char* start = store.next;
  std::memcpy(start, folder.data(), folder.size());
  start[folder.size()] = '\\';
  std::memcpy(start + folder.size() + 1, name.data(), name.size());
  store.next += length;
  store.free -= length;
  return {start, length};
}

// Appends the walk's kept rows to the side table. Under the joining lock.
void JoinRows(ScanWalk& walk) {
  for (std::vector<FileEntry>& chunk : walk.rows) {
    walk.side.table.insert(walk.side.table.end(), chunk.begin(), chunk.end());
    chunk = {};
  }
  walk.rows = {};
}

// Only the path below the root is kept, never the full path beside it. False
// past the limit.
bool AddFile(ScanWalk& walk, const FolderEntry& entry) {
  // One table holds every pair of a side, so it caps the count below one root too.
  if (walk.side.accepted.fetch_add(1, std::memory_order_relaxed) >= walk.side.limit) return false;
  if (!walk.straight && walk.side.head.load(std::memory_order_relaxed) == walk.order) {
    // The walks before this one are done: its rows so far join, the rest
    // follow them straight.
    std::lock_guard lock(walk.side.joining);
    JoinRows(walk);
    walk.straight = true;
  }
  std::vector<FileEntry>* rows = &walk.side.table;
  if (!walk.straight) {
    if (walk.rows.empty() || walk.rows.back().size() == rowsPerChunk) {
      walk.rows.emplace_back().reserve(rowsPerChunk);
    }
    rows = &walk.rows.back();
  }
  FileEntry& file = rows->emplace_back();
  file.relPath = StorePath(walk.paths, walk.relFolder, entry.name);
  file.size = entry.size;
  file.age = DayNumber(entry.lastWrite);
  file.pairNo = walk.pairNo;
  return true;
}

// An interruption ends a long scan at once, not after it.
bool Abandoned(const ScanWalk& walk) {
  return (walk.side.abandon != nullptr && walk.side.abandon->load(std::memory_order_relaxed)) ||
         walk.side.accepted.load(std::memory_order_relaxed) > walk.side.limit || Interrupted();
}

// What a killed copy left in the folder gives its room back; it is never a
// file of the lists.
void RemoveLeftover(ScanWalk& walk, const std::string& name) {
  std::string folder = WalkFolderText(walk.folders);
  std::string path = folder + (folder.ends_with('\\') ? "" : "\\") + name;
  if (RemoveWalkFile(walk.folders, name)) {
    walk.found.notices.push_back(leftoverRemoved + path);
  } else {
    walk.found.notices.push_back(leftoverKept + path + ": " + SystemErrorText());
  }
}

// Appends the accepted files of the walk's current folder to the walk's table
// and gives the names of the subfolders to visit, in listing order. False past
// the limit.
bool ScanOwnFiles(ScanWalk& walk, std::vector<std::string>& subfolders) {
  std::vector<FolderEntry> entries;
  if (!ListWalkFolder(walk.folders, entries)) {
    if (walk.folders.metOtherRoot) {
      walk.found.overlapping.push_back({walk.pairNo, walk.folders.names.empty()});
      return true;
    }
    // Said, and remembered, so that the other side's files below the same
    // place are neither offered as new nor copied over.
    walk.found.notices.push_back("Attention, the folder " + WalkFolderText(walk.folders) +
                                 " cannot be read: " + SystemErrorText());
    walk.found.unlisted.push_back({walk.pairNo, walk.relFolder});
    return true;
  }
  const RunRecord& run = walk.side.run;
  const bool belowDriveRoot = walk.atDriveRoot && walk.folders.names.empty();
  bool leftOutNoted = false;
  for (FolderEntry& entry : entries) {
    if (entry.name == "." || entry.name == "..") continue;
    bool isFolder = (entry.attributes & attributeDirectory) != 0;
    if (!isFolder && (entry.attributes & attributeSystem) == 0 && IsTemporaryName(entry.name)) {
      RemoveLeftover(walk, entry.name);
      continue;
    }
    if (isFolder ? !run.includeSubfolders || (belowDriveRoot && IsTrashFolder(entry.name))
                 : (entry.attributes & leftOutAttributes) != 0 ||
                       IsExcludedName(entry.name, run.exclusionRules)) {
      continue;
    }
    // Such a name has no Windows text and would break the lines of the
    // program's files; say so once for the folder.
    if (!HasWindowsText(entry.name)) {
      if (!leftOutNoted) walk.found.notices.push_back(leftOutNotice + WalkFolderText(walk.folders));
      leftOutNoted = true;
      continue;
    }
    if (isFolder) {
      subfolders.push_back(std::move(entry.name));
      continue;
    }
    if (!AddFile(walk, entry)) return false;
  }
  return true;
}

// The walk's current folder, then the tree of each of its subfolders in turn,
// depth first. The way down is kept in a list rather than on the call stack,
// so no depth of folders is too deep. False past the limit or once abandoned.
bool ScanTree(ScanWalk& walk) {
  // Only the names of pending subfolders stay held along the way: each
  // listing is released before the walk goes down.
  std::vector<PendingFolder> way;
  for (;;) {
    if (Abandoned(walk)) return false;
    PendingFolder& folder = way.emplace_back();
    folder.relFolderLength = walk.relFolder.size();
    if (!ScanOwnFiles(walk, folder.subfolders)) return false;
    while (way.back().next == way.back().subfolders.size()) {
      way.pop_back();
      // The walk's own folder stays its current one.
      if (way.empty()) return true;
      walk.folders.names.pop_back();
      walk.relFolder.resize(way.back().relFolderLength);
    }
    std::string& name = way.back().subfolders[way.back().next++];
    walk.relFolder.append(1, '\\').append(name);
    walk.folders.names.push_back(std::move(name));
  }
}

// Marks the walk done; when it was the one writing into the side table, the
// done walks after it join and the next one not done takes the table over.
void FinishWalk(ScanWalk& walk, std::vector<ScanWalk>& walks) {
  std::lock_guard lock(walk.side.joining);
  walk.done = true;
  size_t next = walk.side.head.load(std::memory_order_relaxed);
  if (next != walk.order) return;
  while (next < walks.size() && walks[next].done) JoinRows(walks[next++]);
  walk.side.head.store(next, std::memory_order_relaxed);
}

// The trees of the walks, a few at a time: a disk answers several listings
// at once faster than one after the other. False when one of them is.
bool ScanTrees(std::vector<ScanWalk>& walks) {
  const size_t walkers =
      std::min<size_t>(walks.size(), std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
  std::atomic<size_t> next{0};
  std::atomic<bool> within{true};
  auto walkOn = [&] {
    for (size_t i = next++; i < walks.size(); i = next++) {
      if (!ScanTree(walks[i])) within = false;
      EndWalk(walks[i].folders);
      FinishWalk(walks[i], walks);
    }
  };
  std::vector<std::thread> others;
  for (size_t i = 1; i < walkers; ++i) others.emplace_back(walkOn);
  walkOn();
  for (std::thread& other : others) other.join();
  return within;
}

// Moves a walk's paths and findings to the end of the side's; its rows are
// in the side table already.
void JoinFindings(ScanWalk& walk, PathStore& paths, SideScan& found) {
  // The rows point into the blocks, which move whole.
  for (auto& block : walk.paths.blocks) paths.blocks.push_back(std::move(block));
  found.notices.insert(found.notices.end(), walk.found.notices.begin(), walk.found.notices.end());
  found.unlisted.insert(found.unlisted.end(), walk.found.unlisted.begin(),
                        walk.found.unlisted.end());
  found.overlapping.insert(found.overlapping.end(), walk.found.overlapping.begin(),
                           walk.found.overlapping.end());
}

}  // namespace

SideScan FillSideTable(Side side, RunRecord& run, int limit, const std::atomic<bool>* abandon) {
  std::vector<FileEntry>& table = side == Side::Extra ? run.extraFiles : run.internalFiles;
  PathStore& paths = side == Side::Extra ? run.extraPaths : run.internalPaths;
  table.clear();
  paths = {};
  // Reserved address space costs no memory until rows fill it, and the rows
  // of the walk that writes straight into it never move.
  table.reserve(static_cast<size_t>(limit));
  SideShare share{.run = run, .abandon = abandon, .limit = limit, .table = table};
  SideScan found;
  for (size_t p = 0; p < run.folderPairTable.size() && found.withinLimit; ++p) {
    FolderPair& pair = run.folderPairTable[p];
    const std::string& root = side == Side::Extra ? pair.extraRoot : pair.internalRoot;
    (side == Side::Extra ? pair.extraIdentity : pair.internalIdentity) = IdentifyFolder(root);
    // Taken here too: the other side's walk fills in its own at the same time.
    const FolderIdentity otherRoot =
        IdentifyFolder(side == Side::Extra ? pair.internalRoot : pair.extraRoot);
    const auto pairNo = static_cast<int32_t>(p + 1);
    const bool atDriveRoot = IsDriveRoot(root);
    // The root's own files, then the trees of its subfolders, walked apart
    // and joined in listing order. The root's walk runs alone, so its rows go
    // straight into the table.
    ScanWalk rootWalk{.side = share,
                      .order = 0,
                      .pairNo = pairNo,
                      .atDriveRoot = atDriveRoot,
                      .folders = {root, {}, {}, otherRoot},
                      .relFolder = {},
                      .straight = true};
    std::vector<std::string> subfolders;
    found.withinLimit = ScanOwnFiles(rootWalk, subfolders);
    EndWalk(rootWalk.folders);
    std::vector<ScanWalk> walks;
    walks.reserve(subfolders.size());
    for (std::string& name : subfolders) {
      walks.push_back(ScanWalk{.side = share,
                               .order = walks.size(),
                               .pairNo = pairNo,
                               .atDriveRoot = atDriveRoot,
                               .folders = {root, {name}, {}, otherRoot},
                               .relFolder = "\\" + name});
    }
    share.head.store(0, std::memory_order_relaxed);
    if (found.withinLimit) found.withinLimit = ScanTrees(walks);
    JoinFindings(rootWalk, paths, found);
    for (ScanWalk& walk : walks) JoinFindings(walk, paths, found);
  }
  return found;
}

void DropOverlappingRows(RunRecord& run, const std::vector<OverlappingPair>& overlapping) {
  std::set<int32_t> dropped;
  for (const OverlappingPair& pair : overlapping) {
    if (!dropped.insert(pair.pairNo).second) continue;
    WriteOverlapNotice(run.folderPairTable.at(static_cast<size_t>(pair.pairNo) - 1),
                       pair.sameFolder);
  }
  for (std::vector<FileEntry>* table : {&run.internalFiles, &run.extraFiles}) {
    std::erase_if(*table, [&](const FileEntry& file) { return dropped.contains(file.pairNo); });
  }
}

void KeepOutBelow(std::vector<FileEntry>& table, const std::vector<UnlistedFolder>& unlisted) {
  if (unlisted.empty()) return;
  std::set<std::pair<int32_t, std::string>> places;
  for (const UnlistedFolder& folder : unlisted) {
    places.emplace(folder.pairNo, PairingKey(folder.relFolder));
  }
  std::erase_if(table, [&](const FileEntry& file) {
    const std::string key = PairingKey(file.relPath);
    for (size_t end = key.find('\\'); end != std::string::npos; end = key.find('\\', end + 1)) {
      if (places.contains({file.pairNo, key.substr(0, end)})) return true;
    }
    return false;
  });
}

void ScanSides(RunRecord& run) {
  // The extramemory's line comes first and the internal disk's when the
  // extramemory is done, each side's notices after its own line, as if the
  // sides were walked one after the other.
  WriteLine(ScanningLine(Side::Extra, run.folderPairMode));
  FlushConsole();
  std::atomic<bool> abandon{false};
  SideScan internal;
  std::thread internalScan(
      [&] { internal = FillSideTable(Side::Internal, run, fileLimitPerRoot, &abandon); });
  const SideScan extra = FillSideTable(Side::Extra, run);
  if (Interrupted()) {
    abandon.store(true);
    internalScan.join();
    EndRun();
  }
  for (const std::string& notice : extra.notices) WriteLine(notice);
  if (!extra.withinLimit) {
    abandon.store(true);
    internalScan.join();
    StopAtLimit(fileLimitPerRoot);
  }
  WriteLine(ScanningLine(Side::Internal, run.folderPairMode));
  FlushConsole();
  internalScan.join();
  if (Interrupted()) EndRun();
  for (const std::string& notice : internal.notices) WriteLine(notice);
  if (!internal.withinLimit) StopAtLimit(fileLimitPerRoot);
  std::vector<OverlappingPair> overlapping = extra.overlapping;
  overlapping.insert(overlapping.end(), internal.overlapping.begin(), internal.overlapping.end());
  DropOverlappingRows(run, overlapping);
  KeepOutBelow(run.internalFiles, extra.unlisted);
  KeepOutBelow(run.extraFiles, internal.unlisted);
}

void StopAtLimit(int limit) {
  StopWithMessage("The limit of " + std::to_string(limit) + " files is overpassed", "Press ENTER",
                  StopColours::Current);
}
