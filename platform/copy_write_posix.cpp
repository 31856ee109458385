/*
 * Copies an open source file's contents, permission bits and times into a new file, either under a
 * temporary name or with no name at all. Both ways in make the file and share one writer, which
 * copies chunk by chunk, in the kernel or through a buffer, and sets bits and times afterwards.
 * Failures travel back as values, and each step runs only while the ones before it went well.
 * Giving the finished file its final name is left to the caller.
 */
#include "platform/copy_write_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/copy.h"
#include "platform/errors_posix.h"
#include "platform/interrupt.h"
#include "platform/kernel_copy.h"
#include "platform/tree_failures.h"
#include "platform/unnamed_file.h"
#include "platform/write_time.h"

bool CannotBeMended(int errorNumber) {
  return errorNumber == ENOSPC || errorNumber == EDQUOT || errorNumber == EFBIG ||
         errorNumber == EROFS || errorNumber == ENAMETOOLONG || errorNumber == EINTR;
}

const CopyOutcome copied;

CopyOutcome Failure(int errorNumber) {
  return {CannotBeMended(errorNumber) ? CopyResult::FailedForGood : CopyResult::Failed,
          SystemFailure(errorNumber)};
}

CopyOutcome Failure(Status status) {
  return {CopyResult::Failed, std::move(status)};
}

CopyOutcome Interruption() {
  return {CopyResult::FailedForGood, CopyInterruptedFailure()};
}

namespace {

constexpr size_t bufferSize = size_t{1} << 20;

// Up to one chunk through a buffer; the count copied, 0 at the source's end,
// -1 on failure.
ssize_t CopyChunkByBuffer(int from, int to) {
  // One buffer for each thread, kept from chunk to chunk, so copies on several threads do not mix
  // their bytes.
  thread_local std::vector<char> buffer(bufferSize);
  ssize_t total = 0;
  while (static_cast<size_t>(total) < copyChunk) {
    ssize_t count = read(from, buffer.data(), buffer.size());
    // A signal that is no interruption just repeats the call. After an interruption the -1 goes
    // up, and CopyContents turns it into Interruption.
    if (count < 0 && errno == EINTR && !Interrupted()) continue;
    if (count < 0) return -1;
    if (count == 0) break;
    // A write may take fewer bytes than it was given, so the rest is offered again before the next
    // read overwrites the buffer.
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
  // In the kernel the loop ends once size is reached: 20 MiB in full chunks is 8, 8 and 4, with no
  // further call. Through the buffer it ends on a count of 0 instead. An empty source never enters
  // it.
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
      // A 0 after some bytes is the end of a source that became shorter, not a lack of support.
      if (count == 0) break;
    } else {
      count = CopyChunkByBuffer(from, to);
      if (count == 0) break;
    }
    if (count < 0) return Interrupted() ? Interruption() : Failure(errno);
    done += static_cast<uint64_t>(count);
    // The buffer may read past size when the source grew, so the count shown is capped.
    if (progress) progress(done < size ? done : size, size);
  }
  return copied;
}

// Set-id and sticky bits never come along: a stick must not hand out rights.
mode_t CopiedMode(const struct stat& status) {
  return status.st_mode & 0777;
}

}  // namespace

mode_t CreationMask() {
  // umask tells the old mask only by setting a new one, so it is put back at once and the answer
  // kept.
  static const mode_t mask = [] {
    mode_t current = umask(0);
    umask(current);
    return current;
  }();
  return mask;
}

namespace {

// Contents, permission bits and times of the open source into to.
CopyOutcome WriteContents(int from, const struct stat& status, int to,
                          const CopyProgress& progress) {
  mode_t mode = CopiedMode(status);
  struct timespec times[2] = {status.st_atim, status.st_mtim};
  CopyOutcome written = CopyContents(from, to, static_cast<uint64_t>(status.st_size), progress);
  if (!Done(written)) return written;
  // With a mask of 022, a mode of 0664 was created as 0644 and needs fchmod; a mode of 0644 lost
  // nothing and saves the call.
  if ((mode & ~CreationMask()) != mode && fchmod(to, mode) != 0) return Failure(errno);
  // The times come after the contents, since each write would set the last-write time anew.
  if (futimens(to, times) != 0) return Failure(errno);
  return copied;
}

}  // namespace

void RemoveLeftover(int folder, const std::string& temporary) {
  struct stat status;
  if (fstatat(folder, temporary.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(status.st_mode)) {
    unlinkat(folder, temporary.c_str(), 0);
  }
}

CopyOutcome WriteTemporary(int from, const struct stat& status, int folder,
                           const std::string& temporary, bool flush, const CopyProgress& progress,
                           struct timespec* keptTime) {
  constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int to = openat(folder, temporary.c_str(), flags, CopiedMode(status));
  if (to < 0 && errno == EEXIST) {
    RemoveLeftover(folder, temporary);
    // O_EXCL makes this second try fail too if the entry stayed; the return below then leaves it
    // alone, as it is not this copy's file.
    to = openat(folder, temporary.c_str(), flags, CopiedMode(status));
  }
  if (to < 0) return Failure(errno);
  CopyOutcome written = WriteContents(from, status, to, progress);
  if (Done(written) && flush && fsync(to) != 0) written = Failure(errno);
  if (Done(written) && keptTime != nullptr && !KeptWriteTime(to, *keptTime)) {
    written = Failure(errno);
  }
  // Some file systems report a failed write only at close. An earlier failure is kept, being the
  // first cause.
  if (close(to) != 0 && Done(written)) written = Failure(errno);
  if (!Done(written)) unlinkat(folder, temporary.c_str(), 0);
  return written;
}

bool& UnnamedUnavailable() {
  static bool unavailable = false;
  return unavailable;
}

bool NamingUnavailable(int failure, int folder) {
  struct stat there;
  // ENOENT may also mean that the folder itself was removed; its link count is then 0, which says
  // nothing about naming elsewhere.
  return (failure == ENOENT || failure == EPERM) && fstat(folder, &there) == 0 &&
         there.st_nlink > 0;
}

// The outcome alone does not tell whether anything was written: copied with file at -1 asks the
// caller to take another way. A descriptor in file is the caller's to close.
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
