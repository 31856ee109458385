#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/copy.h"
#include "platform/drives_posix.h"
#include "platform/errors_posix.h"
#include "platform/files.h"
#include "platform/files_posix.h"

namespace {

// A dot-name, so that a scan meeting a leftover takes it for hidden.
constexpr char temporaryPrefix[] = ".twinfold-copy-";
constexpr size_t copyChunk = size_t{1} << 30;
constexpr size_t bufferSize = size_t{1} << 20;

bool CopyByBuffer(int from, int to) {
  static std::vector<char> buffer(bufferSize);
  for (;;) {
    ssize_t count = read(from, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    if (count == 0) return true;
    for (ssize_t done = 0; done < count;) {
      ssize_t written = write(to, buffer.data() + done, static_cast<size_t>(count - done));
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) return false;
      done += written;
    }
  }
}

// In the kernel where it can, else through a buffer from where that stopped.
// The copy holds the length the source had when it was opened: a file that
// grows meanwhile is newer than its copy's time and is copied again next run.
bool CopyContents(int from, int to, uint64_t size, const CopyProgress& progress) {
  uint64_t done = 0;
  for (;;) {
    ssize_t count = copy_file_range(from, nullptr, to, nullptr, copyChunk, 0);
    if (count > 0) {
      done += static_cast<uint64_t>(count);
      if (progress) progress(done, size);
      if (done >= size) return true;
      continue;
    }
    if (count == 0 && done >= size) return true;
    if (count < 0 && errno == EINTR) continue;
    bool unsupported = count == 0 || errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                       errno == EOPNOTSUPP || errno == EPERM || errno == EBADF;
    if (!unsupported) return false;
    return CopyByBuffer(from, to);
  }
}

std::string FolderOfFile(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file mode creation mask, read once: it cannot be read without setting it.
mode_t CreationMask() {
  static const mode_t mask = [] {
    mode_t current = umask(0);
    umask(current);
    return current;
  }();
  return mask;
}

// A new file of a name of its own beside the target, created with the
// source's permission bits where the creation mask keeps them all.
int CreateTemporary(const std::string& folder, mode_t mode, std::string& temporary) {
  static unsigned serial = 0;
  static const std::string process = std::to_string(getpid());
  std::string stem = folder + "/" + temporaryPrefix + process + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = stem + std::to_string(serial++);
    int to = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (to >= 0 || errno != EEXIST) {
      if (to < 0) temporary.clear();
      return to;
    }
  }
  temporary.clear();
  return -1;
}

// Contents, permission bits and times of the open source into a new
// temporary file beside the target; its name is left in temporary.
bool WriteTemporaryCopy(int from, const struct stat& status, const std::string& target,
                        std::string& temporary, const CopyProgress& progress) {
  mode_t mode = status.st_mode & 07777;
  int to = CreateTemporary(FolderOfFile(target), mode & 0777, temporary);
  if (to < 0) return false;
  bool modeKept = (mode & 0777 & ~CreationMask()) == mode;
  struct timespec times[2] = {status.st_atim, status.st_mtim};
  bool written = CopyContents(from, to, static_cast<uint64_t>(status.st_size), progress) &&
                 (modeKept || fchmod(to, mode) == 0) && futimens(to, times) == 0;
  int failure = errno;
  if (close(to) != 0 && written) {
    written = false;
    failure = errno;
  }
  errno = failure;
  return written;
}

}  // namespace

bool CreateTargetFolders(const TreePath& target) {
  const std::string path = FullPath(target);
  const std::string folder = path.substr(0, path.rfind('\\') + 1);
  // A link where a folder must be is no folder, as a file there is none.
  if (CrossesLink(target.root, folder)) {
    SetSystemError(ELOOP);
    return false;
  }
  return IsExistingFolder(folder) || CreateFolderPath(folder);
}

bool CopyFileFailSafe(const TreePath& source, const TreePath& target, CopyTarget,
                      const CopyProgress& progress) {
  std::string to = HostPathOrFail(FullPath(target));
  if (to.empty()) return false;
  struct stat status;
  int input = OpenRegularFile(FullPath(source), status);
  if (input < 0) return false;
  // A target that an overwrite could not open fails before anything is written.
  struct stat existing;
  if (stat(to.c_str(), &existing) == 0) {
    int refusal = S_ISDIR(existing.st_mode) ? EISDIR : access(to.c_str(), W_OK) != 0 ? errno : 0;
    if (refusal != 0) {
      SetSystemError(refusal);
      close(input);
      return false;
    }
  }
  std::string temporary;
  bool copied = WriteTemporaryCopy(input, status, to, temporary, progress) &&
                rename(temporary.c_str(), to.c_str()) == 0;
  int failure = errno;
  close(input);
  if (copied) return true;
  if (!temporary.empty()) unlink(temporary.c_str());
  SetSystemError(failure);
  return false;
}
