#include "platform/tree_folder_posix.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <set>
#include <vector>

#include "platform/drives_posix.h"
#include "platform/errors_posix.h"
#include "platform/files.h"
#include "platform/namesake_folders_posix.h"
#include "platform/tree_folder.h"
#include "platform/tree_path_posix.h"

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

int Fail(int errorNumber) {
  // A link, at the name or on the way to it, is what the walk refuses.
  if (errorNumber == ELOOP) {
    SetSystemErrorText("The path leads through a link");
  } else {
    SetSystemError(errorNumber);
  }
  return -1;
}

// A root opened once: a batch copies many files below the same few roots.
struct OpenRoot {
  std::string text;  // as the lists hold it; its host path is the same all run
  std::string host;
  FolderIdentity scanned;  // the root's identity as the calls give it
  FolderIdentity identity;
  int folder = -1;
};

std::vector<OpenRoot>& OpenRoots() {
  static std::vector<OpenRoot> roots;
  return roots;
}

std::vector<std::string> NamesOf(const std::string& relPath) {
  std::vector<std::string> names;
  size_t from = 0;
  while (from <= relPath.size()) {
    size_t end = relPath.find('\\', from);
    if (end == std::string::npos) end = relPath.size();
    if (end > from) names.push_back(relPath.substr(from, end - from));
    from = end + 1;
  }
  return names;
}

// The names joined as a host path below the root; false for one that would
// leave the root.
bool HostBelow(const std::vector<std::string>& names, size_t count, std::string& path) {
  path.clear();
  for (size_t i = 0; i < count; ++i) {
    if (names[i] == "." || names[i] == ".." || names[i].find('/') != std::string::npos) {
      return false;
    }
    if (i > 0) path += '/';
    path += names[i];
  }
  if (path.empty()) path.push_back('.');
  return true;
}

// The whole way below the root in one call, no link followed anywhere on it.
// -1 with errno ENOSYS where the kernel has no such call.
int OpenBeneath(int root, const std::string& path, int flags) {
  open_how how{};
  how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  for (;;) {
    long opened = syscall(SYS_openat2, root, path.c_str(), &how, sizeof how);
    if (opened >= 0) return static_cast<int>(opened);
    if (errno != EAGAIN && errno != EINTR) break;
  }
  // A sandbox that refuses the call is like a kernel without it.
  if (errno == EPERM || errno == E2BIG) errno = ENOSYS;
  return -1;
}

// The folders this process made: what a killed copy left cannot be in them.
std::set<FolderIdentity>& FoldersMadeHere() {
  static std::set<FolderIdentity> made;
  return made;
}

void RememberMadeFolder(int folder) {
  FolderIdentity made = IdentityOfOpen(folder);
  if (made != FolderIdentity{}) FoldersMadeHere().insert(made);
}

// The folder for a name that is missing as spelt: the one folder in parent
// that differs from it only in case, as on a case-insensitive disk, else one
// made. Where several such folders stand, none is guessed.
int TakeOrMakeFolder(int parent, const std::string& name, WayFailure& failure) {
  std::vector<std::string> namesakes;
  failure = WayFailure::Other;
  if (Status found = FindNamesakeFolders(parent, name, namesakes); !found.ok()) {
    SetSystemErrorText(found.message());
    return -1;
  }
  if (namesakes.size() > 1) {
    failure = WayFailure::Ambiguous;
    std::string listed;
    for (const std::string& namesake : namesakes) listed += (listed.empty() ? "" : ", ") + namesake;
    SetSystemErrorText(name + " could be any of the folders " + listed +
                       ", which differ only in case");
    return -1;
  }
  bool made = namesakes.empty() && mkdirat(parent, name.c_str(), 0777) == 0;
  if (namesakes.empty() && !made && errno != EEXIST) {
    failure = WayFailure::CannotMake;
    return Fail(errno);
  }
  const std::string& chosen = namesakes.empty() ? name : namesakes.front();
  int folder = openat(parent, chosen.c_str(), folderFlags);
  if (folder < 0) {
    if (errno == ENOTDIR || errno == ELOOP) failure = WayFailure::CannotMake;
    return Fail(errno);
  }
  if (made) RememberMadeFolder(folder);
  return folder;
}

// One folder after the other, taking or making the missing ones when create
// is set: no path is too long this way.
int WalkDown(int root, const std::vector<std::string>& names, size_t count, bool create,
             WayFailure& failure) {
  failure = WayFailure::Other;
  int folder = dup(root);
  if (folder < 0) return Fail(errno);
  for (size_t i = 0; i < count; ++i) {
    int below = openat(folder, names[i].c_str(), folderFlags);
    if (below < 0 && errno == ENOENT && create) {
      below = TakeOrMakeFolder(folder, names[i], failure);
    } else if (below < 0) {
      // A file or a link stands where a folder must be.
      if (errno == ENOTDIR || errno == ELOOP) failure = WayFailure::CannotMake;
      Fail(errno);
    }
    close(folder);
    if (below < 0) return -1;
    folder = below;
  }
  return folder;
}

// The folder that holds the file of relPath, opened from the root: the whole
// way at once where the kernel can and the path is not too long for one
// call, else folder by folder, which also tells why a way to be made failed.
// A copy's folder (create) is opened as a path only: a FUSE or network disk
// is asked nothing for it.
int OpenBelow(int root, const std::string& relPath, bool create, std::string& name,
              WayFailure& failure) {
  failure = WayFailure::Other;
  std::vector<std::string> names = NamesOf(relPath);
  if (names.empty()) return Fail(EISDIR);
  std::string below;
  if (!HostBelow(names, names.size() - 1, below)) return Fail(EINVAL);
  int folder = OpenBeneath(root, below, (create ? O_PATH : O_RDONLY) | O_DIRECTORY);
  if (folder < 0 && (errno == ENOSYS || errno == ENAMETOOLONG || create)) {
    folder = WalkDown(root, names, names.size() - 1, create, failure);
  } else if (folder < 0) {
    return Fail(errno);
  }
  if (folder >= 0) name = names.back();
  return folder;
}

int OpenFolderBelow(int root, const std::string& relPath, std::string& name) {
  WayFailure failure;
  return OpenBelow(root, relPath, false, name, failure);
}

// The host path of a root, known from an earlier call where it can be.
std::string RootHostPath(const std::string& text) {
  for (const OpenRoot& root : OpenRoots()) {
    if (root.text == text) return root.host;
  }
  std::string host;
  if (Status known = HostPathOrFail(text, host); !known.ok()) SetSystemErrorText(known.message());
  return host;
}

}  // namespace

int PairRootFolder(const TreePath& path, bool create) {
  for (const OpenRoot& root : OpenRoots()) {
    if (root.text == path.root && root.scanned == path.rootIdentity && root.folder >= 0) {
      return root.folder;
    }
  }
  std::string host = RootHostPath(path.root);
  if (host.empty()) return -1;
  bool taken = path.rootIdentity != FolderIdentity{};
  // A root that the scan saw is never made again: a stick pulled out leaves
  // an empty mount point, which is not the stick.
  if (!taken && create && !IsExistingFolder(path.root)) {
    if (Status made = CreateFolderPath(path.root); !made.ok()) {
      SetSystemErrorText(made.message());
      return -1;
    }
  }
  struct statx status;
  if (!StatusAt(AT_FDCWD, host.c_str(), 0, status)) return Fail(errno);
  if (!S_ISDIR(status.stx_mode)) return Fail(ENOTDIR);
  // The mount tells another stick at the same place, whose device and
  // inode numbers may well be the same.
  FolderIdentity now = IdentityIn(status);
  if (taken && !IsSameFolder(path.rootIdentity, now)) {
    SetSystemErrorText("The folder " + path.root + " is no longer the one that was scanned");
    return -1;
  }
  const OpenRoot checked{path.root, host, path.rootIdentity, now, -1};
  for (OpenRoot& root : OpenRoots()) {
    if (root.host != host) continue;
    if (root.identity == now) {
      const int folder = root.folder;
      root = checked;
      root.folder = folder;
      return folder;
    }
    close(root.folder);
    root.folder = -1;
  }
  int folder = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return Fail(errno);
  // The folder opened must be the one just examined.
  if (IdentityOfOpen(folder) != now) {
    close(folder);
    SetSystemErrorText("The folder " + path.root + " changed while it was opened");
    return -1;
  }
  std::vector<OpenRoot>& roots = OpenRoots();
  for (OpenRoot& root : roots) {
    if (root.host != host) continue;
    root = checked;
    root.folder = folder;
    return folder;
  }
  roots.push_back(checked);
  roots.back().folder = folder;
  return folder;
}

int MakeFolderBelow(int root, const std::string& relPath, std::string& name, WayFailure& failure) {
  return OpenBelow(root, relPath, true, name, failure);
}

int OpenFileFolder(const TreePath& path, std::string& name) {
  int root = PairRootFolder(path, false);
  return root < 0 ? -1 : OpenFolderBelow(root, path.relPath, name);
}

int OpenTreeFile(const TreePath& path, int flags) {
  int root = PairRootFolder(path, false);
  if (root < 0) return -1;
  std::vector<std::string> names = NamesOf(path.relPath);
  std::string below;
  if (names.empty() || !HostBelow(names, names.size(), below)) return Fail(EINVAL);
  int file = OpenBeneath(root, below, flags | O_NOFOLLOW);
  if (file >= 0) return file;
  if (errno != ENOSYS && errno != ENAMETOOLONG) return Fail(errno);
  std::string name;
  int folder = OpenFolderBelow(root, path.relPath, name);
  if (folder < 0) return -1;
  file = openat(folder, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  int failure = errno;
  close(folder);
  return file < 0 ? Fail(failure) : file;
}

// The kinds of the file systems met, by device: statfs sums the free space
// of every processor's share on some file systems, far dearer than a stat.
std::map<uint64_t, int64_t>& FileSystemKinds() {
  static std::map<uint64_t, int64_t> kinds;
  return kinds;
}

TargetFolderFacts FactsOfFolder(int folder) {
  TargetFolderFacts facts;
  FolderIdentity identity = IdentityOfOpen(folder);
  if (identity == FolderIdentity{}) return facts;
  facts.identity = identity;
  facts.madeHere = FoldersMadeHere().contains(identity);
  auto kind = FileSystemKinds().find(identity.volume);
  if (kind == FileSystemKinds().end()) {
    struct statfs system;
    if (fstatfs(folder, &system) != 0) return facts;
    kind = FileSystemKinds().emplace(identity.volume, static_cast<int64_t>(system.f_type)).first;
  }
  facts.fileSystem = kind->second;
  facts.known = true;
  return facts;
}

MadeFolder& LastMadeFolder() {
  static MadeFolder made;
  return made;
}

void ForgetMadeFolder() {
  MadeFolder& made = LastMadeFolder();
  if (made.folder >= 0) close(made.folder);
  made = {};
}

void ReleaseTreeFolders() {
  ForgetMadeFolder();
  // A device number may name another file system after an unmount.
  FileSystemKinds().clear();
  for (const OpenRoot& root : OpenRoots()) {
    if (root.folder >= 0) close(root.folder);
  }
  OpenRoots().clear();
}

void SetNoRegularFileError(mode_t mode) {
  if (S_ISDIR(mode)) {
    SetSystemError(EISDIR);
  } else if (S_ISLNK(mode)) {
    SetSystemErrorText("A link stands at the name");
  } else {
    SetSystemErrorText("No regular file stands at the name");
  }
}
