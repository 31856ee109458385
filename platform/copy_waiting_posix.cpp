#include "platform/copy_waiting_posix.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/copy.h"
#include "platform/disk_kind.h"
#include "platform/errors_posix.h"
#include "platform/interrupt.h"
#include "platform/temporary_name.h"
#include "platform/tree_failures.h"
#include "platform/unnamed_file.h"
#include "platform/work_beside_posix.h"

namespace {

// Copies that wait are named in groups of at most so many files or bytes: a
// group costs one flush of its file system, and a temporary of an updated
// file holds room beside its partner until it is named.
constexpr size_t waitingFilesMaximum = 4096;
constexpr uint64_t waitingBytesMaximum = uint64_t{256} << 20;
// Open files beyond those of the waiting copies.
constexpr rlim_t otherOpenFiles = 256;
// On a disk whose every answer is a wait (a network or FUSE disk), small
// files are copied beside the batch, so many at once: the waits overlap.
// Larger ones are the batch's own, with their progress on their lines. The
// creates, links and removals in one folder wait for each other in the
// kernel, so the copies of a folder overlap little: enough are under way
// to reach into the next folders too. At most 8 MiB are under way, so that
// Esc, which waits for them, ends the batch soon on a slow link.
constexpr size_t copiesBesideMaximum = 32;
constexpr uint64_t besideSizeMaximum = uint64_t{256} << 10;

// A copy whole in its temporary, waiting for its file system's flush and its name.
struct WaitingCopy {
  size_t place = 0;       // among the copies that waited since the last naming
  int file = -1;          // the unnamed file, or -1 for a named temporary
  size_t folder = 0;      // in WaitingFolders
  std::string name;       // the target's
  std::string temporary;  // empty for an unnamed file
  CopyTarget kind = CopyTarget::New;
  dev_t device = 0;
  uint64_t size = 0;
  uint64_t partnerRoom = 0;  // what the partner frees when it is replaced
};

struct WaitingFolder {
  int folder = -1;  // the process's own descriptor, open for flushing
  FolderIdentity identity;
};

// A copy under way beside the batch, or ended there and not yet taken: what
// it was given and, once it ended, how it went.
struct CopyBeside {
  int from = -1;    // the source, open
  int folder = -1;  // the target's folder, the copy's own descriptor
  std::string name;
  CopyTarget kind = CopyTarget::New;
  struct stat status {};  // the source's, with the copy's mode
  NamingWays ways;        // known: nothing is learnt beside
  dev_t device = 0;
  uint64_t room = 0;  // counted off the device's free room for it
  bool ended = false;
  CopyOutcome outcome;
  uint64_t partnerSize = 0;
};

// The copies that wait, with the folders they are named in; those beside
// the batch share their places.
struct WaitingGroup {
  std::vector<WaitingCopy> copies;
  std::vector<WaitingFolder> folders;
  std::map<size_t, std::unique_ptr<CopyBeside>> beside;  // by place
  size_t places = 0;                                     // the place of the next copy that waits
  uint64_t bytes = 0;
  size_t openFiles = 0;  // unnamed files and folders
};

WaitingGroup& Waiting() {
  static WaitingGroup group;
  return group;
}

// How many files the waiting copies may hold open: the limit of the process
// is raised to what the system allows, once.
size_t WaitingOpenFilesMaximum() {
  static const size_t maximum = [] {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return size_t{0};
    if (limit.rlim_cur < limit.rlim_max) {
      rlimit raised = limit;
      raised.rlim_cur = std::min<rlim_t>(limit.rlim_max, 2 * waitingFilesMaximum + otherOpenFiles);
      if (raised.rlim_cur > limit.rlim_cur && setrlimit(RLIMIT_NOFILE, &raised) == 0) {
        limit = raised;
      }
    }
    return limit.rlim_cur > otherOpenFiles ? static_cast<size_t>(limit.rlim_cur - otherOpenFiles)
                                           : size_t{0};
  }();
  return maximum;
}

// The waiting copies' own descriptor of the folder, opened once for all of them.
CopyOutcome HoldWaitingFolder(int folder, const FolderIdentity& identity, size_t& index) {
  std::vector<WaitingFolder>& folders = Waiting().folders;
  for (size_t i = folders.size(); i-- > 0;) {
    if (folders[i].identity == identity) {
      index = i;
      return copied;
    }
  }
  int own = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return Failure(errno);
  index = folders.size();
  folders.push_back({own, identity});
  ++Waiting().openFiles;
  return copied;
}

}  // namespace

CopyOutcome CopyToWait(int from, const struct stat& status, int folder,
                       const FolderIdentity& folderIdentity, const std::string& name,
                       CopyTarget kind, const TargetFolderFacts& facts, uint64_t partnerRoom,
                       const CopyProgress& progress) {
  WaitingCopy copy;
  copy.name = name;
  copy.kind = kind;
  copy.device = static_cast<dev_t>(folderIdentity.volume);
  copy.size = static_cast<uint64_t>(status.st_size);
  copy.partnerRoom = partnerRoom;
  CopyOutcome written = HoldWaitingFolder(folder, folderIdentity, copy.folder);
  if (!Done(written)) return written;
  const std::string temporary = TemporaryName(name);
  if (kind == CopyTarget::New) {
    if (!facts.madeHere) RemoveLeftover(folder, temporary);
    written = WriteUnnamed(from, status, folder, progress, copy.file);
    if (!Done(written)) return written;
  }
  if (copy.file < 0) {
    copy.temporary = temporary;
    written = WriteTemporary(from, status, folder, temporary, false, progress);
    if (!Done(written)) return written;
  }
  WaitingGroup& group = Waiting();
  group.bytes += copy.size;
  if (copy.file >= 0) ++group.openFiles;
  copy.place = group.places++;
  group.copies.push_back(std::move(copy));
  return {CopyResult::Waiting, {}};
}

namespace {

// Runs beside the batch: the copy as the batch would make it, tried a
// second time where that may mend its failure.
void CopyBesideBatch(CopyBeside& copy) {
  auto once = [&] {
    if (Interrupted()) return Interruption();
    if (copy.kind == CopyTarget::Partner) {
      CopyOutcome allowed = TargetAllowed(copy.folder, copy.name, copy.kind, copy.partnerSize);
      if (!Done(allowed)) return allowed;
    }
    return CopyFlushedAndNamed(copy.from, copy.status, copy.folder, copy.name, copy.kind, copy.ways,
                               {});
  };
  copy.outcome = once();
  if (copy.outcome.result == CopyResult::Failed && lseek(copy.from, 0, SEEK_SET) == 0) {
    copy.outcome = once();
  }
  close(copy.from);
  copy.from = -1;
}

// What the copies beside the batch that ended since the last look leave to
// the batch: their room counted back, their folders kept for the flush.
void TakeEndedBeside(bool wait) {
  WaitingGroup& group = Waiting();
  for (size_t place : EndedBeside(wait)) {
    CopyBeside& copy = *group.beside.at(place);
    copy.ended = true;
    if (TargetDevice* device = FindDevice(copy.device)) {
      --device->beside;
      if (!Done(copy.outcome)) device->free += copy.room;
      if (Done(copy.outcome) && copy.partnerSize > 0) {
        device->free += InBlocks(copy.partnerSize, *device);
      }
    }
    if (Done(copy.outcome)) FlushLater(copy.folder, Flushing::ByFile);
    close(copy.folder);
    copy.folder = -1;
  }
}

void WaitForCopiesBeside() {
  while (UnderWayBeside() > 0) TakeEndedBeside(true);
}

// The failures of the ended copies beside the batch up to place, each once.
void TakeFailuresBeside(size_t place, std::vector<UnnamedCopy>& failed) {
  WaitingGroup& group = Waiting();
  while (!group.beside.empty() && group.beside.begin()->first < place &&
         group.beside.begin()->second->ended) {
    const auto& [at, copy] = *group.beside.begin();
    if (!Done(copy->outcome)) failed.push_back({at, copy->outcome.status.message()});
    group.beside.erase(group.beside.begin());
  }
}

}  // namespace

bool MayCopyBeside(Flushing flushing, const TargetFolderFacts& facts, const TargetDevice& device,
                   CopyTarget kind, uint64_t size) {
  return flushing == Flushing::ByFile && AnswersSlowly(facts) && size <= besideSizeMaximum &&
         device.ways.Known(kind);
}

CopyOutcome StartCopyBeside(int& from, const struct stat& status, int folder,
                            const std::string& name, CopyTarget kind, TargetDevice& device,
                            uint64_t room) {
  int own = dup(folder);
  if (own < 0) return Failure(errno);
  // Asked here once: the mask is set and set back to ask it, which a file
  // made meanwhile beside would take.
  CreationMask();
  auto copy = std::make_unique<CopyBeside>();
  copy->from = std::exchange(from, -1);
  copy->folder = own;
  copy->name = name;
  copy->kind = kind;
  copy->status = status;
  copy->ways = device.ways;
  copy->device = device.device;
  copy->room = room;
  device.free -= std::min(device.free, room);
  ++device.beside;
  WaitingGroup& group = Waiting();
  const size_t place = group.places++;
  CopyBeside* started = copy.get();
  group.beside.emplace(place, std::move(copy));
  // Copies that ended meanwhile give their room back before the next is counted.
  StartBeside(
      place, [started] { CopyBesideBatch(*started); }, copiesBesideMaximum);
  TakeEndedBeside(false);
  return {CopyResult::Waiting, {}};
}

namespace {

// Gives the waiting copy its name, a second time where that may mend a
// failure; 0 or the failure's number.
int NameWaiting(const WaitingCopy& copy) {
  const int folder = Waiting().folders[copy.folder].folder;
  NamingWays unknown;
  TargetDevice* device = FindDevice(copy.device);
  NamingWays& ways = device != nullptr ? device->ways : unknown;
  int failure = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool named = copy.file >= 0 ? NameUnnamed(copy.file, folder, copy.name)
                                : PutInPlace(folder, copy.temporary, copy.name, copy.kind, ways);
    if (named) return 0;
    failure = errno;
    if (copy.file >= 0 && NamingUnavailable(failure, folder)) UnnamedUnavailable() = true;
    if (CannotBeMended(failure) || failure == EEXIST || UnnamedUnavailable()) break;
  }
  return failure;
}

void CloseWaiting() {
  WaitingGroup& group = Waiting();
  for (const WaitingCopy& copy : group.copies) {
    if (copy.file >= 0) close(copy.file);
  }
  for (const WaitingFolder& folder : group.folders) close(folder.folder);
  group = {};
}

}  // namespace

bool WaitingCopiesAreMany() {
  const WaitingGroup& group = Waiting();
  return group.copies.size() >= waitingFilesMaximum || group.bytes >= waitingBytesMaximum ||
         group.openFiles + 2 > WaitingOpenFilesMaximum();
}

std::vector<UnnamedCopy> FailedWaitingCopies() {
  std::vector<UnnamedCopy> failed;
  const WaitingGroup& group = Waiting();
  if (group.beside.empty()) return failed;
  TakeEndedBeside(false);
  // Not past a copy that still waits for its name.
  TakeFailuresBeside(group.copies.empty() ? group.places : group.copies.front().place, failed);
  return failed;
}

std::vector<UnnamedCopy> NameWaitingCopies() {
  WaitForCopiesBeside();
  std::vector<UnnamedCopy> unnamed;
  // One flush of each file system puts every waiting file's contents and
  // times on its device before any of them has a name.
  WaitingGroup& group = Waiting();
  std::map<dev_t, int> flushFailure;
  for (const WaitingCopy& copy : group.copies) {
    if (flushFailure.contains(copy.device)) continue;
    flushFailure[copy.device] = FlushFileSystem(group.folders[copy.folder].folder) ? 0 : errno;
  }
  for (const WaitingCopy& copy : group.copies) {
    const int folder = group.folders[copy.folder].folder;
    int failure = flushFailure[copy.device];
    if (failure == 0) failure = NameWaiting(copy);
    if (TargetDevice* device = FindDevice(copy.device)) {
      device->heldByWaiting -= std::min(device->heldByWaiting, copy.partnerRoom);
      if (failure == 0) device->free += copy.partnerRoom;
    }
    if (failure == 0) {
      // One folder of a file system flushed whole is enough.
      if (!ToFlush().devices.contains(copy.device)) FlushLater(folder, Flushing::ByFileSystem);
      continue;
    }
    if (!copy.temporary.empty()) unlinkat(folder, copy.temporary.c_str(), 0);
    unnamed.push_back({copy.place, SystemFailure(failure).message()});
  }
  TakeFailuresBeside(group.places, unnamed);
  std::sort(unnamed.begin(), unnamed.end(),
            [](const UnnamedCopy& a, const UnnamedCopy& b) { return a.place < b.place; });
  CloseWaiting();
  return unnamed;
}

std::vector<UnnamedCopy> DropWaitingCopies() {
  WaitForCopiesBeside();
  std::vector<UnnamedCopy> dropped;
  const WaitingGroup& group = Waiting();
  for (const WaitingCopy& copy : group.copies) {
    if (!copy.temporary.empty()) {
      unlinkat(group.folders[copy.folder].folder, copy.temporary.c_str(), 0);
    }
    dropped.push_back({copy.place, CopyInterruptedFailure().message()});
  }
  TakeFailuresBeside(group.places, dropped);
  std::sort(dropped.begin(), dropped.end(),
            [](const UnnamedCopy& a, const UnnamedCopy& b) { return a.place < b.place; });
  CloseWaiting();
  return dropped;
}
