#include "scan/scanner.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/orderly_stop.h"
#include "pairing/pair_table.h"
#include "platform/civil_time.h"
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
// Blocks of the side's path store double from the first to the largest: a
// scan of a few files takes little, and a large one few blocks. Each walker
// writes into slabs of them, which double likewise, so that what the walkers
// leave unused at the end stays small.
constexpr size_t firstPathBlock = size_t{1} << 12;
constexpr size_t largestPathBlock = size_t{1} << 20;
constexpr size_t largestPathSlab = size_t{1} << 16;
// A walk's first chunk of kept rows is small, as most walks split off are
// short; chunks double up to the largest.
constexpr size_t firstRowChunk = 64;
constexpr size_t largestRowChunk = 4096;
// Walkers of one side at most: on a network or FUSE disk each listing and
// each entry's status is a request of its own, so many in flight pay, while
// on a local disk the walkers beyond the processors only wait their turn.
// Each walk holds up to 32 folders open (folder_walk_posix.cpp): both sides'
// walkers and their waiting walks stay below the usual limit of 1024 files.
constexpr size_t walkersPerSide = 12;
// A split copies the path down to the folder it hands out: a walk splits at
// most once per (that folder's depth / listedPerSplitDepth) listings, so the
// copies stay linear in the folders listed, however deep the tree.
constexpr size_t listedPerSplitDepth = 8;

struct ScanWalk;

// A walker's part of a block of the side's path store.
struct PathSlab {
  char* next = nullptr;  // the first free byte
  size_t free = 0;       // bytes left
  size_t taken = 0;      // slabs so far
};

// What the walks of one side share.
struct SideShare {
  const RunRecord& run;
  const std::atomic<bool>* abandon;
  int limit;
  std::vector<FileEntry>& table;
  PathStore& paths;  // under the lock
  SideScan& found;
  std::atomic<int> accepted{0};  // files of the side so far, every walk's together
  std::atomic<bool> within{true};
  // Walkers that could take a walk handed out now: the idle ones and those
  // not yet started, less the walks waiting. Read without the lock.
  std::atomic<ptrdiff_t> openings{0};
  // The first walk not done; it writes its rows directly into the table.
  std::atomic<const ScanWalk*> head{nullptr};
  std::mutex lock{};
  // Under the lock from here on.
  std::condition_variable wake{};
  // The walks not yet joined, linked in the order of one depth-first walk of
  // every pair in turn; the rows and findings of those before the head are in
  // the table and found already.
  std::unique_ptr<ScanWalk> first{};
  std::deque<ScanWalk*> waiting{};     // handed out, not yet taken by a walker
  std::deque<PathSlab> slabs{};        // one per walker
  std::vector<std::thread> walkers{};  // besides the side's own thread
  size_t busy = 0;
  size_t idle = 0;
};

// The pending subfolders of one folder on the walk down.
struct PendingFolder {
  std::vector<std::string> subfolders;  // in listing order
  size_t next = 0;
  size_t relFolderLength = 0;  // the folder's own
};

// One walk of a side: the tree of a root, or part of one. A walk's rows are
// one unbroken run of the rows of one depth-first walk, and the walk after it
// in the side's order takes up where it ends.
struct ScanWalk {
  SideShare& side;
  int32_t pairNo;
  bool atDriveRoot;
  FolderWalk folders;
  std::string relFolder;  // below the root, each folder after a backslash
  // The folders from the walk's first one down to its current one, each with
  // its subfolders still to visit. Empty until the first listing.
  std::vector<PendingFolder> pending{};
  size_t uppermost = 0;     // in pending: those above it have no subfolders left to visit
  bool listed = false;      // the current folder's files are in
  size_t pendingNames = 0;  // the subfolders still to visit, all of pending's together
  size_t listedSinceSplit = 0;
  PathSlab* slab = nullptr;  // of the walker that runs the walk
  bool straight = false;     // rows go into the side table, not into chunks
  bool done = false;         // under the side's lock
  // Rows kept until the walk may join, in chunks, each freed as soon as it
  // joins, where a growing vector would hold up to twice its rows at its peak.
  std::vector<std::vector<FileEntry>> rows{};
  SideScan found{};
  std::unique_ptr<ScanWalk> next{};  // in the side's order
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

// Room of at least the length in the side's path store for a walker's paths.
void TakeSlab(SideShare& side, PathSlab& slab, size_t length) {
  const size_t size = std::max(
      std::min(firstPathBlock << std::min<size_t>(slab.taken++, 4), largestPathSlab), length);
  std::lock_guard lock(side.lock);
  PathStore& store = side.paths;
  if (store.free < length) {
    const size_t doubled = firstPathBlock << std::min<size_t>(store.blocks.size(), 8);
    const size_t block = std::max(std::min(doubled, largestPathBlock), size);
    store.blocks.push_back(std::make_unique_for_overwrite<char[]>(block));
    store.next = store.blocks.back().get();
    store.free = block;
  }
  // The end of a block too short for a whole slab still serves this one.
  slab.next = store.next;
  slab.free = std::min(size, store.free);
  store.next += slab.free;
  store.free -= slab.free;
}

// The folder, a backslash and the name, kept in the side's path store.
std::string_view StorePath(ScanWalk& walk, std::string_view folder, std::string_view name) {
  PathSlab& slab = *walk.slab;
  const size_t length = folder.size() + 1 + name.size();
  if (slab.free < length) TakeSlab(walk.side, slab, length);
  char* start = slab.next;
  std::memcpy(start, folder.data(), folder.size());
  start[folder.size()] = '\\';
  std::memcpy(start + folder.size() + 1, name.data(), name.size());
  slab.next += length;
  slab.free -= length;
  return {start, length};
}

// Appends the walk's kept rows to the side table. Under the side's lock.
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
  if (!walk.straight && walk.side.head.load(std::memory_order_relaxed) == &walk) {
    // The walks before this one are joined: its rows so far join, the rest
    // follow them directly. The head moves on only once this walk is done.
    std::lock_guard lock(walk.side.lock);
    JoinRows(walk);
    walk.straight = true;
  }
  std::vector<FileEntry>* rows = &walk.side.table;
  if (!walk.straight) {
    if (walk.rows.empty() || walk.rows.back().size() == walk.rows.back().capacity()) {
      const size_t doubled = firstRowChunk << std::min<size_t>(walk.rows.size(), 6);
      walk.rows.emplace_back().reserve(std::min(doubled, largestRowChunk));
    }
    rows = &walk.rows.back();
  }
  FileEntry& file = rows->emplace_back();
  file.relPath = StorePath(walk, walk.relFolder, entry.name);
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
  Status removed = RemoveWalkFile(walk.folders, name);
  if (removed.ok()) {
    walk.found.notices.push_back(leftoverRemoved + path);
  } else {
    walk.found.notices.push_back(leftoverKept + path + ": " + removed.message());
  }
}

// Appends the accepted files of the walk's current folder to the walk's table
// and gives the names of the subfolders to visit, in listing order. False past
// the limit.
bool ScanOwnFiles(ScanWalk& walk, std::vector<std::string>& subfolders) {
  std::vector<FolderEntry> entries;
  if (Status listed = ListWalkFolder(walk.folders, entries); !listed.ok()) {
    if (walk.folders.metOtherRoot) {
      walk.found.overlapping.push_back({walk.pairNo, walk.folders.names.empty()});
      return true;
    }
    // Said, and remembered, so that the other side's files below the same
    // place are neither offered as new nor copied over.
    walk.found.notices.push_back("Attention, the folder " + WalkFolderText(walk.folders) +
                                 " cannot be read: " + listed.message());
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

// Under the side's lock.
void CountOpenings(SideShare& side) {
  side.openings.store(static_cast<ptrdiff_t>(side.idle + walkersPerSide) -
                          static_cast<ptrdiff_t>(side.walkers.size() + 1 + side.waiting.size()),
                      std::memory_order_relaxed);
}

void RunWalkers(SideShare& side, PathSlab& slab);

// One more walker for the side, with a path store of its own. Under the
// side's lock. False when no thread can be had: the walkers already there
// then take the waiting walks in turn.
bool StartWalker(SideShare& side) {
  PathSlab& slab = side.slabs.emplace_back();
  try {
    side.walkers.emplace_back([&side, &slab] { RunWalkers(side, slab); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

// Queues the walk, which comes right after the other in the side's order, for
// an idle walker or one started for it.
void HandOut(ScanWalk& after, std::unique_ptr<ScanWalk> walk) {
  SideShare& side = after.side;
  std::lock_guard lock(side.lock);
  side.waiting.push_front(walk.get());
  walk->next = std::move(after.next);
  after.next = std::move(walk);
  if (side.idle > 0) {
    side.wake.notify_one();
  } else if (side.walkers.size() + 1 < walkersPerSide) {
    StartWalker(side);
  }
  CountOpenings(side);
}

// Before the walk goes down into the next of its pending folders, while a
// walker waits for work: the walk hands the pending subfolders of the
// uppermost folder that has any to a new walk right after it in the side's
// order. They are the last of the walk's folders in walk order, and the
// largest share. When that folder is the current one, the walk keeps the
// subfolder it goes down into next.
void SplitWhenWanted(ScanWalk& walk) {
  if (walk.pendingNames < 2 || walk.side.openings.load(std::memory_order_relaxed) <= 0) return;
  std::vector<PendingFolder>& pending = walk.pending;
  while (pending[walk.uppermost].next == pending[walk.uppermost].subfolders.size()) {
    ++walk.uppermost;
  }
  const size_t level = walk.folders.names.size() - (pending.size() - 1 - walk.uppermost);
  if (walk.listedSinceSplit * listedPerSplitDepth < level) return;
  FolderWalk above;
  if (!SplitWalk(walk.folders, level, above)) return;
  PendingFolder& given = pending[walk.uppermost];
  PendingFolder kept{.subfolders = {}, .next = 0, .relFolderLength = given.relFolderLength};
  const bool current = walk.uppermost + 1 == pending.size();
  if (current) kept.subfolders.push_back(std::move(given.subfolders[given.next++]));
  const size_t count = given.subfolders.size() - given.next;
  std::vector<PendingFolder> rest;
  rest.push_back(std::move(given));
  given = std::move(kept);
  walk.pendingNames -= count;
  walk.listedSinceSplit = 0;
  HandOut(walk, std::make_unique<ScanWalk>(
                    ScanWalk{.side = walk.side,
                             .pairNo = walk.pairNo,
                             .atDriveRoot = walk.atDriveRoot,
                             .folders = std::move(above),
                             .relFolder = walk.relFolder.substr(0, rest[0].relFolderLength),
                             .pending = std::move(rest),
                             .listed = true,
                             .pendingNames = count}));
}

// The walk's current folder, then the tree of each of its subfolders in turn,
// depth first, and then the folders pending above it. The pending folders are
// kept in a list rather than on the call stack, so no depth of folders is too
// deep. False past the limit or once abandoned.
bool ScanTree(ScanWalk& walk) {
  // Only the names of pending subfolders are kept along the walk: each
  // listing is released before the walk goes down.
  for (;;) {
    if (!walk.listed) {
      if (Abandoned(walk)) return false;
      PendingFolder& folder = walk.pending.emplace_back();
      folder.relFolderLength = walk.relFolder.size();
      if (!ScanOwnFiles(walk, folder.subfolders)) return false;
      walk.listed = true;
      walk.pendingNames += folder.subfolders.size();
      ++walk.listedSinceSplit;
    }
    while (walk.pending.back().next == walk.pending.back().subfolders.size()) {
      walk.pending.pop_back();
      // The walk's first folder stays its current one.
      if (walk.pending.empty()) return true;
      walk.uppermost = std::min(walk.uppermost, walk.pending.size() - 1);
      walk.folders.names.pop_back();
      walk.relFolder.resize(walk.pending.back().relFolderLength);
    }
    SplitWhenWanted(walk);
    std::string& name = walk.pending.back().subfolders[walk.pending.back().next++];
    --walk.pendingNames;
    walk.relFolder.append(1, '\\').append(name);
    walk.folders.names.push_back(std::move(name));
    walk.listed = false;
  }
}

// Moves a walk's findings to the end of the side's.
void JoinFindings(ScanWalk& walk, SideScan& found) {
  found.notices.insert(found.notices.end(), walk.found.notices.begin(), walk.found.notices.end());
  found.unlisted.insert(found.unlisted.end(), walk.found.unlisted.begin(),
                        walk.found.unlisted.end());
  found.overlapping.insert(found.overlapping.end(), walk.found.overlapping.begin(),
                           walk.found.overlapping.end());
}

// Marks the walk done; when it was the head, it and the done walks after it
// join, and are freed, and the next one not done becomes the head. Under the
// side's lock; the walk may be gone afterwards.
void FinishWalk(ScanWalk& walk) {
  SideShare& side = walk.side;
  walk.done = true;
  if (side.head.load(std::memory_order_relaxed) != &walk) return;
  while (side.first != nullptr && side.first->done) {
    JoinRows(*side.first);
    JoinFindings(*side.first, side.found);
    // One at a time: a long run of joined walks must not be freed recursively.
    std::unique_ptr<ScanWalk> after = std::move(side.first->next);
    side.first = std::move(after);
  }
  side.head.store(side.first.get(), std::memory_order_relaxed);
}

// One walker: takes the waiting walks, the earliest handed out first, until
// every walk of the side is done.
void RunWalkers(SideShare& side, PathSlab& slab) {
  std::unique_lock lock(side.lock);
  for (;;) {
    if (!side.waiting.empty()) {
      ScanWalk& walk = *side.waiting.front();
      side.waiting.pop_front();
      ++side.busy;
      CountOpenings(side);
      lock.unlock();
      walk.slab = &slab;
      if (!ScanTree(walk)) side.within.store(false, std::memory_order_relaxed);
      EndWalk(walk.folders);
      walk.folders = {};
      walk.pending = {};
      lock.lock();
      --side.busy;
      FinishWalk(walk);
      continue;
    }
    // Only a busy walker hands out walks: with none busy and none waiting
    // the side is done.
    if (side.busy == 0) {
      side.wake.notify_all();
      return;
    }
    ++side.idle;
    CountOpenings(side);
    side.wake.wait(lock);
    --side.idle;
    CountOpenings(side);
  }
}

}  // namespace

SideScan FillSideTable(Side side, RunRecord& run, int limit, const std::atomic<bool>* abandon) {
  std::vector<FileEntry>& table = side == Side::Extra ? run.extraFiles : run.internalFiles;
  PathStore& paths = side == Side::Extra ? run.extraPaths : run.internalPaths;
  table.clear();
  paths = {};
  // Reserved address space costs no memory until rows fill it, and the rows
  // of the walk that writes directly into it never move.
  table.reserve(static_cast<size_t>(limit));
  SideScan found;
  SideShare share{.run = run,
                  .abandon = abandon,
                  .limit = limit,
                  .table = table,
                  .paths = paths,
                  .found = found};
  // Every pair's root is a walk of its own, in pair order, so the rows stand
  // grouped by pair; walks split from them take their place within.
  ScanWalk* last = nullptr;
  for (size_t p = 0; p < run.folderPairTable.size(); ++p) {
    FolderPair& pair = run.folderPairTable[p];
    const std::string& root = side == Side::Extra ? pair.extraRoot : pair.internalRoot;
    (side == Side::Extra ? pair.extraIdentity : pair.internalIdentity) = IdentifyFolder(root);
    // Taken here too: the other side's walk fills in its own at the same time.
    const FolderIdentity otherRoot =
        IdentifyFolder(side == Side::Extra ? pair.internalRoot : pair.extraRoot);
    auto walk = std::make_unique<ScanWalk>(
        ScanWalk{.side = share,
                 .pairNo = static_cast<int32_t>(p + 1),
                 .atDriveRoot = IsDriveRoot(root),
                 .folders = {.root = root, .names = {}, .handles = {}, .otherRoot = otherRoot},
                 .relFolder = {}});
    share.waiting.push_back(walk.get());
    ScanWalk* added = walk.get();
    (last == nullptr ? share.first : last->next) = std::move(walk);
    last = added;
  }
  share.head.store(share.first.get(), std::memory_order_relaxed);
  {
    std::lock_guard lock(share.lock);
    // The side's own thread walks too; every further pair has a walker ready.
    share.slabs.emplace_back();
    while (share.walkers.size() + 1 < std::min(share.waiting.size(), walkersPerSide) &&
           StartWalker(share)) {
    }
    CountOpenings(share);
  }
  RunWalkers(share, share.slabs.front());
  for (std::thread& walker : share.walkers) walker.join();
  found.withinLimit = share.within.load() && share.accepted.load() <= limit;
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
