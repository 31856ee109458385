#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/copy.h"
#include "platform/copy_mode_posix.h"
#include "platform/errors.h"
#include "platform/errors_posix.h"
#include "platform/interrupt.h"
#include "platform/tree_folder_posix.h"

namespace {

// A dot-name, so that a scan meeting a leftover takes it for hidden; made from
// the target's name, so that the next copy of the same file removes what a
// killed process left.
constexpr char temporaryPrefix[] = ".twinfold-";
constexpr size_t nameMaximum = 255;
// Between two chunks the copy shows its progress and looks for an interruption.
constexpr size_t copyChunk = size_t{8} << 20;
constexpr size_t bufferSize = size_t{1} << 20;
constexpr char interruptedText[] = "The copy was interrupted";
constexpr int64_t fuseMagic = 0x65735546;

std::string TemporaryName(const std::string& name) {
  std::string temporary = temporaryPrefix + name;
  if (temporary.size() > nameMaximum) temporary.resize(nameMaximum);
  return temporary;
}

bool Fail(int errorNumber) {
  SetSystemError(errorNumber);
  return false;
}

bool FailInterrupted() {
  SetSystemErrorText(interruptedText);
  return false;
}

// Up to one chunk through a buffer; the count copied, 0 at the source's end,
// -1 on failure.
ssize_t CopyChunkByBuffer(int from, int to) {
  static std::vector<char> buffer(bufferSize);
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
bool CopyContents(int from, int to, uint64_t size, const CopyProgress& progress) {
  uint64_t done = 0;
  bool inKernel = true;
  while (done < size || !inKernel) {
    if (Interrupted()) return FailInterrupted();
    ssize_t count = -1;
    if (inKernel) {
      count = copy_file_range(from, nullptr, to, nullptr, copyChunk, 0);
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
    if (count < 0) return Interrupted() ? FailInterrupted() : Fail(errno);
    done += static_cast<uint64_t>(count);
    if (progress) progress(done < size ? done : size, size);
  }
  return true;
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
bool WriteContents(int from, const struct stat& status, int to, const CopyProgress& progress) {
  mode_t mode = CopiedMode(status);
  struct timespec times[2] = {status.st_atim, status.st_mtim};
  return CopyContents(from, to, static_cast<uint64_t>(status.st_size), progress) &&
         ((mode & ~CreationMask()) == mode || fchmod(to, mode) == 0 || Fail(errno)) &&
         (futimens(to, times) == 0 || Fail(errno));
}

// The temporary, a new file in the target's folder, written whole.
bool WriteTemporary(int from, const struct stat& status, int folder, const std::string& temporary,
                    const CopyProgress& progress) {
  constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int to = openat(folder, temporary.c_str(), flags, CopiedMode(status));
  // What a killed copy of the same file left goes first.
  if (to < 0 && errno == EEXIST && unlinkat(folder, temporary.c_str(), 0) == 0) {
    to = openat(folder, temporary.c_str(), flags, CopiedMode(status));
  }
  if (to < 0) return Fail(errno);
  bool written = WriteContents(from, status, to, progress);
  if (close(to) != 0 && written) written = Fail(errno);
  return written;
}

// Local disk file systems whose close reports no write error that the writes
// did not: only there may a file be named before it is closed.
bool NamesUnnamedFiles(int64_t fileSystem) {
  constexpr int64_t kinds[] = {
      0xEF53,      // ext2, ext3, ext4
      0x58465342,  // xfs
      0x9123683E,  // btrfs
      0x01021994,  // tmpfs
      0xF2F52010,  // f2fs
  };
  for (auto kind : kinds) {
    if (fileSystem == kind) return true;
  }
  return false;
}

// Names the open unnamed file; false with errno set. Where the kernel wants a
// right for the direct call that the process lacks, through the descriptor's
// own entry in /proc.
bool NameUnnamed(int file, int folder, const std::string& name) {
  if (linkat(file, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno != ENOENT && errno != EPERM) return false;
  std::string own = "/proc/self/fd/" + std::to_string(file);
  return linkat(AT_FDCWD, own.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

enum class Unnamed { Copied, Failed, NotHere };

// A new file written without a name and named once whole: no second entry to
// make and rename, and a killed copy leaves nothing behind. NotHere where
// the file system or the process cannot, before anything is written or with
// the source to be read again.
Unnamed CopyUnnamed(int from, const struct stat& status, int folder, const std::string& name,
                    const CopyProgress& progress) {
  static bool unavailable = false;
  if (unavailable) return Unnamed::NotHere;
  int to = openat(folder, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, CopiedMode(status));
  if (to < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return Unnamed::NotHere;
    Fail(errno);
    return Unnamed::Failed;
  }
  bool copied = WriteContents(from, status, to, progress);
  Unnamed result = copied ? Unnamed::Copied : Unnamed::Failed;
  if (copied && !NameUnnamed(to, folder, name)) {
    int failure = errno;
    // Linking refused with the folder still there: this process cannot name
    // such files, so this and every later copy take a temporary name.
    struct stat there;
    if ((failure == ENOENT || failure == EPERM) && fstat(folder, &there) == 0 &&
        there.st_nlink > 0 && lseek(from, 0, SEEK_SET) == 0) {
      unavailable = true;
      result = Unnamed::NotHere;
    } else {
      Fail(failure);
      result = Unnamed::Failed;
    }
  }
  close(to);
  return result;
}

// What stands at the target's name must be what the kind allows.
bool TargetAllowed(int folder, const std::string& name, CopyTarget kind) {
  struct stat status;
  if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT && kind == CopyTarget::New) return true;
    return Fail(errno);
  }
  if (kind == CopyTarget::New) return Fail(EEXIST);
  if (!S_ISREG(status.st_mode)) {
    SetNoRegularFileError(status.st_mode);
    return false;
  }
  // An overwrite of a file that refuses writing would be refused too.
  return faccessat(folder, name.c_str(), W_OK, 0) == 0 || Fail(errno);
}

// The temporary takes the target's name; a new file never replaces an entry
// that turned up meanwhile.
bool PutInPlace(int folder, const std::string& temporary, const std::string& name,
                CopyTarget kind) {
  if (kind == CopyTarget::Partner) {
    return renameat(folder, temporary.c_str(), folder, name.c_str()) == 0 || Fail(errno);
  }
  int renamed = renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE);
  if (renamed == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Fail(errno);
  // A file system without the flag: the name is looked at once more just before.
  return TargetAllowed(folder, name, kind) &&
         (renameat(folder, temporary.c_str(), folder, name.c_str()) == 0 || Fail(errno));
}

bool CopyIntoFolder(int from, const struct stat& source, int folder, const std::string& name,
                    CopyTarget kind, const CopyProgress& progress) {
  struct stat status = source;
  status.st_mode =
      (source.st_mode & S_IFMT) | CopyMode(source, folder, name, kind == CopyTarget::Partner);
  // A new file's name is refused by the rename or link itself; the look
  // beforehand only spares writing a large file in vain.
  bool small = static_cast<uint64_t>(status.st_size) <= copyChunk;
  if ((kind == CopyTarget::Partner || !small) && !TargetAllowed(folder, name, kind)) return false;
  std::string temporary = TemporaryName(name);
  TargetFolderFacts facts = FactsOfFolder(folder);
  if (kind == CopyTarget::New && facts.known && NamesUnnamedFiles(facts.fileSystem)) {
    // What a killed copy of the same file left still goes; a folder made by
    // this process holds none.
    if (!facts.madeHere) unlinkat(folder, temporary.c_str(), 0);
    Unnamed unnamed = CopyUnnamed(from, status, folder, name, progress);
    if (unnamed != Unnamed::NotHere) return unnamed == Unnamed::Copied;
  }
  if (!WriteTemporary(from, status, folder, temporary, progress) ||
      !PutInPlace(folder, temporary, name, kind)) {
    unlinkat(folder, temporary.c_str(), 0);
    return false;
  }
  // A FUSE file system may set the time anew on a rename (fusefat does).
  if (!facts.known || facts.fileSystem != fuseMagic) return true;
  struct timespec times[2] = {status.st_atim, status.st_mtim};
  return utimensat(folder, name.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 || Fail(errno);
}

bool IsMadeFor(const MadeFolder& made, const TreePath& target) {
  return made.root == target.root && made.rootIdentity == target.rootIdentity &&
         made.relPath == target.relPath;
}

// The folder made for target, still the made folder's own (never to be
// closed), or -1 when the last one made was for another or none was. refused
// tells a copy that must fail, with the error set.
int MadeFolderFor(const TreePath& target, std::string& name, bool& refused) {
  const MadeFolder& made = LastMadeFolder();
  refused = false;
  if (!IsMadeFor(made, target)) {
    ForgetMadeFolder();
    return -1;
  }
  if (!made.refusal.empty()) {
    refused = true;
    SetSystemErrorText(made.refusal);
    return -1;
  }
  if (made.folder >= 0) name = made.name;
  return made.folder;
}

}  // namespace

bool CreateTargetFolders(const TreePath& target) {
  ForgetMadeFolder();
  // A root gone or changed fails the copy itself, which is logged.
  int root = PairRootFolder(target, true);
  if (root < 0) return true;
  MadeFolder& made = LastMadeFolder();
  WayFailure failure = WayFailure::Other;
  made.folder = MakeFolderBelow(root, target.relPath, made.name, failure);
  if (made.folder < 0 && failure == WayFailure::CannotMake) return false;
  made.root = target.root;
  made.rootIdentity = target.rootIdentity;
  made.relPath = target.relPath;
  // Which of several folders is meant, or a folder that stands but cannot be
  // opened, is no folder that cannot be made: the copy fails on it, and is
  // logged.
  if (made.folder < 0) made.refusal = SystemErrorText();
  return true;
}

bool CopyFileFailSafe(const TreePath& source, const TreePath& target, CopyTarget kind,
                      const CopyProgress& progress) {
  std::string name;
  bool refused = false;
  int made = MadeFolderFor(target, name, refused);
  if (refused) return false;
  if (Interrupted()) return FailInterrupted();
  // Not blocking, so that a fifo put in the file's place cannot hang the open.
  int from = OpenTreeFile(source, O_RDONLY | O_NONBLOCK);
  if (from < 0) return false;
  struct stat status;
  bool copied = false;
  if (fstat(from, &status) != 0) {
    Fail(errno);
  } else if (!S_ISREG(status.st_mode)) {
    SetNoRegularFileError(status.st_mode);
  } else {
    int folder = made >= 0 ? made : OpenFileFolder(target, name);
    if (folder >= 0) {
      copied = CopyIntoFolder(from, status, folder, name, kind, progress);
      if (folder != made) close(folder);
    }
  }
  close(from);
  return copied;
}
