#include "platform/copy_name_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "platform/copy.h"
#include "platform/copy_device_posix.h"
#include "platform/no_replace_rename.h"
#include "platform/temporary_name.h"
#include "platform/tree_failures.h"
#include "platform/tree_folder_posix.h"
#include "platform/unnamed_file.h"
#include "platform/write_time.h"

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

namespace {

bool IsUnsupported(int errorNumber) {
  return errorNumber == EINVAL || errorNumber == ENOSYS || errorNumber == EOPNOTSUPP;
}

// Where a file system has no naming that refuses a name taken, the look and
// the rename of one copy are never split by another copy's.
std::mutex& LookAndRenameLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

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

namespace {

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

}  // namespace

CopyOutcome CopyFlushedAndNamed(int from, const struct stat& status, int folder,
                                const std::string& name, CopyTarget kind, NamingWays& ways,
                                const CopyProgress& progress) {
  const std::string temporary = TemporaryName(name);
  struct timespec kept {};
  // A source saved a moment ago cannot tell: its time is not asked of the
  // disk, a request saved.
  const bool learn = ways.renameKeepsTime == Answer::Unknown && FarFromNow(status.st_mtim);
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
