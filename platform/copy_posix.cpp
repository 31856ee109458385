#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/copy.h"
#include "platform/copy_mode_posix.h"
#include "platform/copy_room.h"
#include "platform/disk_kind.h"
#include "platform/errors_posix.h"
#include "platform/interrupt.h"
#include "platform/kernel_copy.h"
#include "platform/no_replace_rename.h"
#include "platform/path_only.h"
#include "platform/temporary_name.h"
#include "platform/tree_failures.h"
#include "platform/tree_folder_posix.h"
#include "platform/tree_path_posix.h"
#include "platform/unnamed_file.h"
#include "platform/work_beside_posix.h"
#include "platform/write_time.h"

namespace {

// Between two chunks the copy shows its progress and looks for an interruption.
constexpr size_t copyChunk = size_t{8} << 20;
constexpr size_t bufferSize = size_t{1} << 20;
// Copies that wait are named in groups of at most so many files or bytes: a
// group costs one flush of its file system, and a temporary of an updated
// file holds room beside its partner until it is named.
constexpr size_t waitingFilesMaximum = 4096;
constexpr uint64_t waitingBytesMaximum = uint64_t{256} << 20;
// Open files beyond those of the waiting copies.
constexpr rlim_t otherOpenFiles = 256;
// On a disk whose every answer is a wait (a network or FUSE disk), small
// files are copied beside the batch, so many at once: the waits overlap.
// Larger ones are the batch's own, with their progress on their lines.
constexpr size_t copiesBesideMaximum = 8;
constexpr uint64_t besideSizeMaximum = uint64_t{1} << 20;

// No second try mends a full or read-only disk, a file too large for it or
// a name too long for it, nor a call cut short by the interruption.
bool CannotBeMended(int errorNumber) {
  return errorNumber == ENOSPC || errorNumber == EDQUOT || errorNumber == EFBIG ||
         errorNumber == EROFS || errorNumber == ENAMETOOLONG || errorNumber == EINTR;
}

const CopyOutcome copied;

// A step of the copy that failed with errno's value: whether a second try
// could mend it is told by the number.
CopyOutcome Failure(int errorNumber) {
  return {CannotBeMended(errorNumber) ? CopyResult::FailedForGood : CopyResult::Failed,
          SystemFailure(errorNumber)};
}

CopyOutcome Failure(Status status) {
  return {CopyResult::Failed, std::move(status)};
}

// Nothing mends a copy the user interrupted.
CopyOutcome Interruption() {
  return {CopyResult::FailedForGood, CopyInterruptedFailure()};
}

bool Done(const CopyOutcome& outcome) {
  return outcome.result == CopyResult::Copied;
}

enum class Answer : uint8_t { Unknown, Yes, No };

// What a file system does with the names of copies, learnt by the first copy
// named there in a batch and taken as known by the later ones, so that none
// of them asks in vain: on a network disk every question is a round trip.
struct NamingWays {
  Answer noReplaceRename = Answer::Unknown;  // a rename that refuses a name taken
  Answer hardLinks = Answer::Unknown;        // a link to the temporary, which then goes
  Answer renameKeepsTime = Answer::Unknown;  // else the time is set again on the name
  bool Known(CopyTarget kind) const {
    return renameKeepsTime != Answer::Unknown &&
           (kind == CopyTarget::Partner || noReplaceRename == Answer::Yes ||
            (noReplaceRename == Answer::No && hardLinks != Answer::Unknown));
  }
};

// What a copy needs to know of its target's disk, asked once a device and a
// batch: statvfs is dear on some file systems.
struct TargetDevice {
  dev_t device = 0;
  bool known = false;
  bool readOnly = false;
  uint64_t block = 1;
  uint64_t nameMaximum = 255;
  // Counted down by what the copies write and asked again before a copy that
  // the count says cannot fit, so another program's writes are met too.
  uint64_t free = 0;
  // What the partners of waiting copies hold until those are named.
  uint64_t heldByWaiting = 0;
  NamingWays ways;
  size_t beside = 0;  // copies under way beside the batch
};

std::vector<TargetDevice>& Devices() {
  static std::vector<TargetDevice> devices;
  return devices;
}

void AskRoom(int folder, TargetDevice& device) {
  struct statvfs status;
  device.known = fstatvfs(folder, &status) == 0;
  if (!device.known) return;
  device.readOnly = (status.f_flag & ST_RDONLY) != 0;
  device.block = std::max<uint64_t>(status.f_frsize, 1);
  device.nameMaximum = status.f_namemax;
  // Blocks kept for the superuser are free to this process when it is one.
  const uint64_t blocks = geteuid() == 0 ? status.f_bfree : status.f_bavail;
  device.free = blocks * device.block;
}

TargetDevice& DeviceOf(int folder, dev_t number) {
  for (TargetDevice& device : Devices()) {
    if (device.device == number) return device;
  }
  TargetDevice& device = Devices().emplace_back();
  device.device = number;
  AskRoom(folder, device);
  return device;
}

uint64_t InBlocks(uint64_t size, const TargetDevice& device) {
  return static_cast<uint64_t>(RoomNeeded(size, 0, device.block));
}

// A folder whose names must reach the device when the batch flushes.
struct FlushedFolder {
  int folder = -1;  // the process's own descriptor, open for flushing
  dev_t device = 0;
  bool byFile = false;  // the folder itself is flushed, not only its file system
};

struct FoldersToFlush {
  std::vector<FlushedFolder> folders;
  std::set<std::pair<uint64_t, uint64_t>> kept;  // by file: each folder once
  std::set<dev_t> devices;                       // each file system once
};

FoldersToFlush& ToFlush() {
  static FoldersToFlush toFlush;
  return toFlush;
}

// Keeps the folder for FlushCopies: on a file system flushed whole one
// folder of it, else the folder itself and those this process made above
// it, whose names stand in their parents. A folder kept already had those
// above it kept with it. The folder given may be open only as a path.
void FlushLater(int folder, Flushing flushing) {
  if (flushing == Flushing::None) return;
  const bool byFile = flushing == Flushing::ByFile;
  FoldersToFlush& toFlush = ToFlush();
  int at = folder;
  while (at >= 0) {
    const FolderIdentity identity = IdentityOfOpen(at);
    const dev_t device = static_cast<dev_t>(identity.volume);
    const bool keep = identity != FolderIdentity{} &&
                      (byFile ? toFlush.kept.emplace(identity.volume, identity.file).second
                              : !toFlush.devices.contains(device));
    int parent = -1;
    if (keep) {
      int flushable = openat(at, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (flushable >= 0) {
        toFlush.devices.insert(device);
        toFlush.folders.push_back({flushable, device, byFile});
      }
      TargetFolderFacts facts;
      if (byFile && FactsOfFolder(at, facts).ok() && facts.madeHere) {
        parent = openat(at, "..", pathOnlyFlag | O_DIRECTORY | O_CLOEXEC);
      }
    }
    if (at != folder) close(at);
    at = parent;
  }
}

// Up to one chunk through a buffer; the count copied, 0 at the source's end,
// -1 on failure.
ssize_t CopyChunkByBuffer(int from, int to) {
  thread_local std::vector<char> buffer(bufferSize);
  ssize_t total = 0;
  while (static_cast<size_t>(total) < copyChunk) {
    ssize_t count = read(from, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR && !Interrupted()) continue;
    if (count < 0) return -1;
    if (count == 0) break;
    for (ssize_t done = 0; done < count;) {
      ssize_t written = write(to, buffer.data() + done, static_cast<size_t>(count - done));
      if (written < 0 && errno == EINTR && !Interrupted()) continue;
      if (written < 0) return -1;
      done += written;
    }
    total += count;
  }
  return total;
}

// In the kernel where it can, else through a buffer from where that stopped.
// The copy holds the length the source had when it was opened: a file that
// grows meanwhile is newer than its copy's time and is copied again next run.
CopyOutcome CopyContents(int from, int to, uint64_t size, const CopyProgress& progress) {
  uint64_t done = 0;
  bool inKernel = true;
  while (done < size || !inKernel) {
    if (Interrupted()) return Interruption();
    ssize_t count = -1;
    if (inKernel) {
      count = CopyInKernel(from, to, copyChunk);
      if (count < 0 && errno == EINTR) continue;
      // Nothing at the start may be a file system that copies nothing this way.
      bool unsupported = (count == 0 && done == 0) ||
                         (count < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                                        errno == EOPNOTSUPP || errno == EPERM || errno == EBADF));
      if (unsupported) {
        inKernel = false;
        continue;
      }
      if (count == 0) break;
    } else {
      count = CopyChunkByBuffer(from, to);
      if (count == 0) break;
    }
    if (count < 0) return Interrupted() ? Interruption() : Failure(errno);
    done += static_cast<uint64_t>(count);
    if (progress) progress(done < size ? done : size, size);
  }
  return copied;
}

// Set-id and sticky bits never come along: a stick must not hand out rights.
mode_t CopiedMode(const struct stat& status) {
  return status.st_mode & 0777;
}

// The permission bits the creation mask would drop are set afterwards.
mode_t CreationMask() {
  static const mode_t mask = [] {
    mode_t current = umask(0);
    umask(current);
    return current;
  }();
  return mask;
}

// Contents, permission bits and times of the open source into to.
CopyOutcome WriteContents(int from, const struct stat& status, int to,
                          const CopyProgress& progress) {
  mode_t mode = CopiedMode(status);
  struct timespec times[2] = {status.st_atim, status.st_mtim};
  CopyOutcome written = CopyContents(from, to, static_cast<uint64_t>(status.st_size), progress);
  if (!Done(written)) return written;
  if ((mode & ~CreationMask()) != mode && fchmod(to, mode) != 0) return Failure(errno);
  if (futimens(to, times) != 0) return Failure(errno);
  return copied;
}

// What a killed copy of the same file left: only a regular file of the
// temporary's name is one.
void RemoveLeftover(int folder, const std::string& temporary) {
  struct stat status;
  if (fstatat(folder, temporary.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(status.st_mode)) {
    unlinkat(folder, temporary.c_str(), 0);
  }
}

// The temporary, a new file in the target's folder, written whole; with
// flush, on the device too. One that fails is removed again; an entry of its
// name that is no leftover stays, and the copy fails on it. keptTime, when
// given, gets the last-write time as its file system keeps it.
CopyOutcome WriteTemporary(int from, const struct stat& status, int folder,
                           const std::string& temporary, bool flush, const CopyProgress& progress,
                           struct timespec* keptTime = nullptr) {
  constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int to = openat(folder, temporary.c_str(), flags, CopiedMode(status));
  if (to < 0 && errno == EEXIST) {
    RemoveLeftover(folder, temporary);
    to = openat(folder, temporary.c_str(), flags, CopiedMode(status));
  }
  if (to < 0) return Failure(errno);
  CopyOutcome written = WriteContents(from, status, to, progress);
  if (Done(written) && flush && fsync(to) != 0) written = Failure(errno);
  if (Done(written) && keptTime != nullptr && !KeptWriteTime(to, *keptTime)) {
    written = Failure(errno);
  }
  if (close(to) != 0 && Done(written)) written = Failure(errno);
  if (!Done(written)) unlinkat(folder, temporary.c_str(), 0);
  return written;
}

// Set once linking an unnamed file was refused with its folder still there:
// this process cannot name such files, and every later copy takes a
// temporary name.
bool& UnnamedUnavailable() {
  static bool unavailable = false;
  return unavailable;
}

// Whether a failed naming of an unnamed file means that it cannot be done here.
bool NamingUnavailable(int failure, int folder) {
  struct stat there;
  return (failure == ENOENT || failure == EPERM) && fstat(folder, &there) == 0 &&
         there.st_nlink > 0;
}

// A new file written without a name, on the device with no name to lose,
// and a killed copy leaves nothing behind: file gets the open file, written
// whole, or -1 where the file system or the process cannot (nothing is
// written then).
CopyOutcome WriteUnnamed(int from, const struct stat& status, int folder,
                         const CopyProgress& progress, int& file) {
  file = -1;
  if (UnnamedUnavailable() || !MayNameUnnamedFiles()) return copied;
  int to = OpenUnnamedFile(folder, CopiedMode(status));
  if (to < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return copied;
    return Failure(errno);
  }
  CopyOutcome written = WriteContents(from, status, to, progress);
  if (Done(written)) {
    file = to;
  } else {
    close(to);
  }
  return written;
}

// What stands at the target's name must be what the kind allows; size gets
// the partner's length.
CopyOutcome TargetAllowed(int folder, const std::string& name, CopyTarget kind, uint64_t& size) {
  size = 0;
  struct stat status;
  if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT && kind == CopyTarget::New) return copied;
    return Failure(errno);
  }
  if (kind == CopyTarget::New) return Failure(EEXIST);
  if (!S_ISREG(status.st_mode)) return Failure(NoRegularFileAt(status.st_mode));
  size = static_cast<uint64_t>(status.st_size);
  // An overwrite of a file that refuses writing would be refused too.
  return faccessat(folder, name.c_str(), W_OK, 0) == 0 ? copied : Failure(errno);
}

bool IsUnsupported(int errorNumber) {
  return errorNumber == EINVAL || errorNumber == ENOSYS || errorNumber == EOPNOTSUPP;
}

// Where a file system has no naming that refuses a name taken, the look and
// the rename of one copy are never split by another copy's.
std::mutex& LookAndRenameLock() {
  static std::mutex lock;
  return lock;
}

// The temporary takes the target's name; a new file never replaces an entry
// that turned up meanwhile: by a rename that refuses one, else by a link
// that does (the temporary's name then goes), else by a look just before
// the rename. ways tells which the file system has, and learns it when it
// is not yet known. False with errno set.
bool PutInPlace(int folder, const std::string& temporary, const std::string& name, CopyTarget kind,
                NamingWays& ways) {
  const char* from = temporary.c_str();
  const char* to = name.c_str();
  if (kind == CopyTarget::Partner) return renameat(folder, from, folder, to) == 0;
  if (ways.noReplaceRename != Answer::No) {
    if (RenameNoReplace(folder, from, to)) {
      ways.noReplaceRename = Answer::Yes;
      return true;
    }
    if (!IsUnsupported(errno)) {
      if (errno == EEXIST) ways.noReplaceRename = Answer::Yes;
      return false;
    }
    ways.noReplaceRename = Answer::No;
  }
  if (ways.hardLinks != Answer::No) {
    if (linkat(folder, from, folder, to, 0) == 0) {
      ways.hardLinks = Answer::Yes;
      // The copy has its name; a temporary name left would be a leftover,
      // which the scan removes.
      unlinkat(folder, from, 0);
      return true;
    }
    if (errno != EPERM && !IsUnsupported(errno)) {
      if (errno == EEXIST) ways.hardLinks = Answer::Yes;
      return false;
    }
    ways.hardLinks = Answer::No;
  }
  const std::lock_guard hold(LookAndRenameLock());
  struct stat status;
  if (fstatat(folder, to, &status, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return false;
  }
  return errno == ENOENT && renameat(folder, from, folder, to) == 0;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether the time is far from now, which a time set anew cannot be taken for.
bool FarFromNow(const struct timespec& time) {
  constexpr int64_t farSeconds = 60;
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - time.tv_sec > farSeconds || time.tv_sec - now.tv_sec > farSeconds;
}

// The time is set on the final name again where a rename sets it anew
// (fusefat does). Whether it does is seen at the first copy named on the
// disk whose time is far from now, by the name's time against the
// temporary's, kept.
CopyOutcome SetTimesAfterRename(int folder, const std::string& name, const struct stat& status,
                                NamingWays& ways, const struct timespec* kept) {
  if (ways.renameKeepsTime == Answer::Yes) return copied;
  if (ways.renameKeepsTime == Answer::Unknown && kept != nullptr && FarFromNow(*kept)) {
    struct timespec named {};
    if (!KeptWriteTimeAt(folder, name.c_str(), named)) return Failure(errno);
    ways.renameKeepsTime = SameTime(named, *kept) ? Answer::Yes : Answer::No;
    if (ways.renameKeepsTime == Answer::Yes) return copied;
  }
  struct timespec times[2] = {status.st_atim, status.st_mtim};
  return utimensat(folder, name.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ? copied : Failure(errno);
}

// Written to a temporary that is flushed to its device, then named: on a
// disk whose file system flushes no group of files with one call. ways is
// learnt where it is not yet known.
CopyOutcome CopyFlushedAndNamed(int from, const struct stat& status, int folder,
                                const std::string& name, CopyTarget kind, NamingWays& ways,
                                const CopyProgress& progress) {
  const std::string temporary = TemporaryName(name);
  struct timespec kept {};
  const bool learn = ways.renameKeepsTime == Answer::Unknown;
  CopyOutcome written =
      WriteTemporary(from, status, folder, temporary, true, progress, learn ? &kept : nullptr);
  if (!Done(written)) return written;
  if (!PutInPlace(folder, temporary, name, kind, ways)) {
    CopyOutcome failed = Failure(errno);
    unlinkat(folder, temporary.c_str(), 0);
    return failed;
  }
  return SetTimesAfterRename(folder, name, status, ways, learn ? &kept : nullptr);
}

// Named at once: flushed file by file; or on a disk without a device, where
// a new file may be written unnamed and named while open, since there, as on
// every local disk file system, a close reports no write error that the
// writes did not.
CopyOutcome CopyAndName(int from, const struct stat& status, int folder, const std::string& name,
                        CopyTarget kind, Flushing flushing, const TargetFolderFacts& facts,
                        NamingWays& ways, const CopyProgress& progress) {
  if (flushing == Flushing::ByFile) {
    CopyOutcome made = CopyFlushedAndNamed(from, status, folder, name, kind, ways, progress);
    if (Done(made)) FlushLater(folder, flushing);
    return made;
  }
  std::string temporary = TemporaryName(name);
  if (kind == CopyTarget::New) {
    // What a killed copy of the same file left still goes; a folder made by
    // this process holds none.
    if (!facts.madeHere) RemoveLeftover(folder, temporary);
    int unnamed = -1;
    CopyOutcome written = WriteUnnamed(from, status, folder, progress, unnamed);
    if (!Done(written)) return written;
    if (unnamed >= 0) {
      bool named = NameUnnamed(unnamed, folder, name);
      int failure = errno;
      close(unnamed);
      if (named) return copied;
      if (!NamingUnavailable(failure, folder) || lseek(from, 0, SEEK_SET) != 0) {
        return Failure(failure);
      }
      UnnamedUnavailable() = true;
    }
  }
  CopyOutcome written = WriteTemporary(from, status, folder, temporary, false, progress);
  if (!Done(written)) return written;
  if (!PutInPlace(folder, temporary, name, kind, ways)) {
    CopyOutcome failed = Failure(errno);
    unlinkat(folder, temporary.c_str(), 0);
    return failed;
  }
  FlushLater(folder, flushing);
  return copied;
}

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

// Written whole into a temporary that waits for the group's flush.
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

TargetDevice* FindDevice(dev_t number) {
  for (TargetDevice& device : Devices()) {
    if (device.device == number) return &device;
  }
  return nullptr;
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

// A small file onto a disk that answers slowly goes beside the batch, once
// the first copy named there has told what its file system does.
bool MayCopyBeside(Flushing flushing, const TargetFolderFacts& facts, const TargetDevice& device,
                   CopyTarget kind, uint64_t size) {
  return flushing == Flushing::ByFile && AnswersSlowly(facts) && size <= besideSizeMaximum &&
         device.ways.Known(kind);
}

// Hands the copy to a thread beside the batch, the source's descriptor with
// it; the room it may take is counted off at once.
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

// The room a copy needs must be free on its disk: told as a failure before
// anything is written. Copied when it may go on.
CopyOutcome CheckRoom(int folder, TargetDevice& device, uint64_t size, uint64_t partnerSize) {
  int64_t needed = RoomNeeded(size, partnerSize, device.block);
  if (!device.known || needed <= 0 || static_cast<uint64_t>(needed) <= device.free) return copied;
  AskRoom(folder, device);
  if (!device.known || static_cast<uint64_t>(needed) <= device.free) return copied;
  // Copies waiting or beside the batch may give room back when they are done.
  if (static_cast<uint64_t>(needed) <= device.free + device.heldByWaiting || device.beside > 0) {
    return {CopyResult::NeedsWaitingNamed, {}};
  }
  return {CopyResult::FailedForGood, NoRoomFailure(static_cast<uint64_t>(needed), device.free)};
}

// Whether the whole file fits in the room counted free, without what its
// partner would give back.
bool FitsWhole(const TargetDevice& device, uint64_t size) {
  return !device.known || InBlocks(size, device) <= device.free;
}

CopyOutcome CopyIntoFolder(int& from, const struct stat& source, int folder,
                           const std::string& name, CopyTarget kind, const CopyProgress& progress) {
  struct stat status = source;
  status.st_mode =
      (source.st_mode & S_IFMT) | CopyMode(source, folder, name, kind == CopyTarget::Partner);
  TargetFolderFacts facts;
  if (Status examined = FactsOfFolder(folder, facts); !examined.ok()) return Failure(examined);
  const Flushing flushing = FlushingOf(facts);
  TargetDevice& device = DeviceOf(folder, static_cast<dev_t>(facts.identity.volume));
  if (device.known && device.readOnly) return Failure(EROFS);
  // A name too long for a local disk would fail only when the copy is named;
  // elsewhere the maximum is not always told in bytes, and the rename tells.
  if (flushing == Flushing::ByFileSystem && device.known && name.size() > device.nameMaximum) {
    return Failure(ENAMETOOLONG);
  }
  const uint64_t size = static_cast<uint64_t>(status.st_size);
  if (MayCopyBeside(flushing, facts, device, kind, size) && FitsWhole(device, size)) {
    return StartCopyBeside(from, status, folder, name, kind, device, InBlocks(size, device));
  }
  // A new file's name is refused by the rename or link itself; the look
  // beforehand spares writing a large file in vain, and a name that waits
  // is refused at once as far as it can be.
  const bool look =
      kind == CopyTarget::Partner || size > copyChunk || flushing == Flushing::ByFileSystem;
  uint64_t partnerSize = 0;
  if (look) {
    CopyOutcome allowed = TargetAllowed(folder, name, kind, partnerSize);
    if (!Done(allowed)) return allowed;
  }
  CopyOutcome room = CheckRoom(folder, device, size, partnerSize);
  if (!Done(room)) return room;
  const uint64_t partnerRoom = partnerSize == 0 ? 0 : InBlocks(partnerSize, device);
  CopyOutcome outcome =
      flushing == Flushing::ByFileSystem
          ? CopyToWait(from, status, folder, facts.identity, name, kind, facts, partnerRoom,
                       progress)
          : CopyAndName(from, status, folder, name, kind, flushing, facts, device.ways, progress);
  const CopyResult result = outcome.result;
  if (result == CopyResult::Copied || result == CopyResult::Waiting) {
    device.free -= std::min(device.free, InBlocks(size, device));
    if (result == CopyResult::Copied) device.free += partnerRoom;
    if (result == CopyResult::Waiting) device.heldByWaiting += partnerRoom;
  }
  return outcome;
}

bool IsMadeFor(const MadeFolder& made, const TreePath& target) {
  return made.root == target.root && made.rootIdentity == target.rootIdentity &&
         made.relPath == target.relPath;
}

// The folder made for target into folder, still the made folder's own
// (never to be closed), or -1 when the last one made was for another or none
// was. On failure returns the refusal that the copy must fail with.
Status MadeFolderFor(const TreePath& target, std::string& name, int& folder) {
  const MadeFolder& made = LastMadeFolder();
  folder = -1;
  if (!IsMadeFor(made, target)) {
    ForgetMadeFolder();
    return {};
  }
  if (!made.refusal.empty()) return Status::Failure(made.refusal);
  if (made.folder >= 0) name = made.name;
  folder = made.folder;
  return {};
}

}  // namespace

Status CreateTargetFolders(const TreePath& target) {
  ForgetMadeFolder();
  // A root gone or changed fails the copy itself, which is logged.
  int root = -1;
  if (!PairRootFolder(target, true, root).ok()) return {};
  MadeFolder& made = LastMadeFolder();
  WayFailure failure = WayFailure::Other;
  Status opened = MakeFolderBelow(root, target.relPath, made.name, failure, made.folder);
  if (!opened.ok() && failure == WayFailure::CannotMake) return opened;
  made.root = target.root;
  made.rootIdentity = target.rootIdentity;
  made.relPath = target.relPath;
  // Which of several folders is meant, or a folder that stands but cannot be
  // opened, is no folder that cannot be made: the copy fails on it, and is
  // logged.
  if (!opened.ok()) made.refusal = opened.message();
  return {};
}

CopyOutcome CopyFileFailSafe(const TreePath& source, const TreePath& target, CopyTarget kind,
                             const CopyProgress& progress) {
  std::string name;
  int made = -1;
  if (Status refused = MadeFolderFor(target, name, made); !refused.ok()) return Failure(refused);
  if (Interrupted()) return Interruption();
  // Not blocking, so that a fifo put in the file's place cannot hang the open.
  int from = -1;
  if (Status opened = OpenTreeFile(source, O_RDONLY | O_NONBLOCK, from); !opened.ok()) {
    return Failure(opened);
  }
  struct stat status;
  CopyOutcome outcome;
  int folder = made;
  if (fstat(from, &status) != 0) {
    outcome = Failure(errno);
  } else if (!S_ISREG(status.st_mode)) {
    outcome = Failure(NoRegularFileAt(status.st_mode));
  } else if (Status opened = made >= 0 ? Status() : OpenFileFolder(target, name, folder);
             !opened.ok()) {
    outcome = Failure(opened);
  } else {
    outcome = CopyIntoFolder(from, status, folder, name, kind, progress);
    if (folder != made) close(folder);
  }
  close(from);
  return outcome;
}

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

Status FlushCopies() {
  int failure = 0;
  std::set<dev_t> flushed;
  for (const FlushedFolder& folder : ToFlush().folders) {
    // A file system that cannot flush a folder has nothing of it to flush.
    if (folder.byFile && fsync(folder.folder) != 0 && errno != EINVAL && errno != EOPNOTSUPP &&
        failure == 0) {
      failure = errno;
    }
    if (flushed.insert(folder.device).second && !FlushFileSystem(folder.folder) && failure == 0) {
      failure = errno;
    }
    close(folder.folder);
  }
  ToFlush() = {};
  // A device may hold another file system after the batch.
  Devices().clear();
  return failure == 0 ? Status() : SystemFailure(failure);
}
