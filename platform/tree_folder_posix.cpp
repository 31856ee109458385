#include "platform/tree_folder_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <set>
#include <vector>

#include "platform/disk_kind.h"
#include "platform/drives_posix.h"
#include "platform/errors_posix.h"
#include "platform/files.h"
#include "platform/namesake_folders_posix.h"
#include "platform/path_only.h"
#include "platform/resolve_beneath.h"
#include "platform/tree_failures.h"
#include "platform/tree_folder.h"
#include "platform/tree_path_posix.h"

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

Status WalkFailure(int errorNumber) {
  // A link, at the name or on the path to it, is what the walk refuses.
  return errorNumber == ELOOP ? ThroughLinkFailure() : SystemFailure(errorNumber);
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
Status TakeOrMakeFolder(int parent, const std::string& name, WayFailure& failure, int& folder) {
  std::vector<std::string> namesakes;
  failure = WayFailure::Other;
  folder = -1;
  if (Status found = FindNamesakeFolders(parent, name, namesakes); !found.ok()) return found;
  if (namesakes.size() > 1) {
    failure = WayFailure::Ambiguous;
    std::string listed;
    for (const std::string& namesake : namesakes) listed += (listed.empty() ? "" : ", ") + namesake;
    return Status::Failure(name + " could be any of the folders " + listed +
                           ", which differ only in case");
  }
  bool made = namesakes.empty() && mkdirat(parent, name.c_str(), 0777) == 0;
  if (namesakes.empty() && !made && errno != EEXIST) {
    failure = WayFailure::CannotMake;
    return WalkFailure(errno);
  }
  const std::string& chosen = namesakes.empty() ? name : namesakes.front();
  folder = openat(parent, chosen.c_str(), folderFlags);
  if (folder < 0) {
    if (errno == ENOTDIR || errno == ELOOP) failure = WayFailure::CannotMake;
    return WalkFailure(errno);
  }
  if (made) RememberMadeFolder(folder);
  return {};
}

// One folder after the other, taking or making the missing ones when create
// is set: no path is too long this way.
Status WalkDown(int root, const std::vector<std::string>& names, size_t count, bool create,
                WayFailure& failure, int& folder) {
  failure = WayFailure::Other;
  folder = dup(root);
  if (folder < 0) return WalkFailure(errno);
  for (size_t i = 0; i < count; ++i) {
    int below = openat(folder, names[i].c_str(), folderFlags);
    Status opened;
    if (below < 0 && errno == ENOENT && create) {
      opened = TakeOrMakeFolder(folder, names[i], failure, below);
    } else if (below < 0) {
      // A file or a link stands where a folder must be.
      if (errno == ENOTDIR || errno == ELOOP) failure = WayFailure::CannotMake;
      opened = WalkFailure(errno);
    }
    close(folder);
    folder = below;
    if (!opened.ok()) return opened;
  }
  return {};
}

// The folder that holds the file of relPath, opened from the root: the whole
// way at once where the kernel can and the path is not too long for one
// call, else folder by folder, which also tells why a path to be made failed.
// A copy's folder (create) is opened as a path only: a FUSE or network disk
// is asked nothing for it.
Status OpenBelow(int root, const std::string& relPath, bool create, std::string& name,
                 WayFailure& failure, int& folder) {
  failure = WayFailure::Other;
  folder = -1;
  std::vector<std::string> names = NamesOf(relPath);
  if (names.empty()) return WalkFailure(EISDIR);
  std::string below;
  if (!HostBelow(names, names.size() - 1, below)) return WalkFailure(EINVAL);
  folder = OpenBeneath(root, below, (create ? pathOnlyFlag : O_RDONLY) | O_DIRECTORY);
  if (folder < 0 && (errno == ENOSYS || errno == ENAMETOOLONG || create)) {
    if (Status walked = WalkDown(root, names, names.size() - 1, create, failure, folder);
        !walked.ok()) {
      return walked;
    }
  } else if (folder < 0) {
    return WalkFailure(errno);
  }
  name = names.back();
  return {};
}

Status OpenFolderBelow(int root, const std::string& relPath, std::string& name, int& folder) {
  WayFailure failure;
  return OpenBelow(root, relPath, false, name, failure, folder);
}

// The host path of a root, known from an earlier call where it can be.
Status RootHostPath(const std::string& text, std::string& host) {
  for (const OpenRoot& root : OpenRoots()) {
    if (root.text == text) {
      host = root.host;
      return {};
    }
  }
  return HostPathOrFail(text, host);
}

}  // namespace

Status PairRootFolder(const TreePath& path, bool create, int& folder) {
  folder = -1;
  for (const OpenRoot& root : OpenRoots()) {
    if (root.text == path.root && root.scanned == path.rootIdentity && root.folder >= 0) {
      folder = root.folder;
      return {};
    }
  }
  std::string host;
  if (Status known = RootHostPath(path.root, host); !known.ok()) return known;
  bool taken = path.rootIdentity != FolderIdentity{};
  // A root that the scan saw is never made again: a stick pulled out leaves
  // an empty mount point, which is not the stick.
  if (!taken && create && !IsExistingFolder(path.root)) {
    if (Status made = CreateFolderPath(path.root); !made.ok()) return made;
  }
  EntryStatus status;
  if (!StatusOfPath(host, status)) return WalkFailure(errno);
  if (!S_ISDIR(status.mode)) return WalkFailure(ENOTDIR);
  // The mount tells another stick at the same place, whose device and
  // inode numbers may well be the same.
  FolderIdentity now = status.identity;
  if (taken && !IsSameFolder(path.rootIdentity, now)) return RootChangedFailure(path.root);
  const OpenRoot checked{path.root, host, path.rootIdentity, now, -1};
  for (OpenRoot& root : OpenRoots()) {
    if (root.host != host) continue;
    if (root.identity == now) {
      folder = root.folder;
      root = checked;
      root.folder = folder;
      return {};
    }
    close(root.folder);
    root.folder = -1;
  }
  int opened = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (opened < 0) return WalkFailure(errno);
  // The folder opened must be the one just examined.
  if (IdentityOfOpen(opened) != now) {
    close(opened);
    return Status::Failure("The folder " + path.root + " changed while it was opened");
  }
  folder = opened;
  std::vector<OpenRoot>& roots = OpenRoots();
  for (OpenRoot& root : roots) {
    if (root.host != host) continue;
    root = checked;
    root.folder = folder;
    return {};
  }
  roots.push_back(checked);
  roots.back().folder = folder;
  return {};
}

Status MakeFolderBelow(int root, const std::string& relPath, std::string& name, WayFailure& failure,
                       int& folder) {
  return OpenBelow(root, relPath, true, name, failure, folder);
}

Status OpenFileFolder(const TreePath& path, std::string& name, int& folder) {
  int root = -1;
  Status opened = PairRootFolder(path, false, root);
  if (opened.ok()) opened = OpenFolderBelow(root, path.relPath, name, folder);
  return opened;
}

Status OpenTreeFile(const TreePath& path, int flags, int& file) {
  file = -1;
  int root = -1;
  if (Status opened = PairRootFolder(path, false, root); !opened.ok()) return opened;
  std::vector<std::string> names = NamesOf(path.relPath);
  std::string below;
  if (names.empty() || !HostBelow(names, names.size(), below)) return WalkFailure(EINVAL);
  file = OpenBeneath(root, below, flags | O_NOFOLLOW);
  if (file >= 0) return {};
  if (errno != ENOSYS && errno != ENAMETOOLONG) return WalkFailure(errno);
  std::string name;
  int folder = -1;
  if (Status opened = OpenFolderBelow(root, path.relPath, name, folder); !opened.ok()) {
    return opened;
  }
  file = openat(folder, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  int failure = errno;
  close(folder);
  return file < 0 ? WalkFailure(failure) : Status();
}

// The kinds of the file systems met, by device: asking sums the free space
// of every processor's share on some file systems, far dearer than a stat.
std::map<uint64_t, int64_t>& FileSystemKinds() {
  static std::map<uint64_t, int64_t> kinds;
  return kinds;
}

Status FactsOfFolder(int folder, TargetFolderFacts& facts) {
  facts = {};
  FolderIdentity identity = IdentityOfOpen(folder);
  if (identity == FolderIdentity{}) return SystemFailure(errno);
  facts.identity = identity;
  facts.madeHere = FoldersMadeHere().contains(identity);
  auto kind = FileSystemKinds().find(identity.volume);
  if (kind == FileSystemKinds().end()) {
    int64_t found = 0;
    if (!FileSystemKind(folder, found)) return {};
    kind = FileSystemKinds().emplace(identity.volume, found).first;
  }
  facts.fileSystem = kind->second;
  facts.known = true;
  return {};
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

Status NoRegularFileAt(mode_t mode) {
  return NoRegularFileFailure(S_ISDIR(mode)   ? NoRegularFile::Folder
                              : S_ISLNK(mode) ? NoRegularFile::Link
                                              : NoRegularFile::Other);
}
