#include "platform/tree_folder_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/drives_posix.h"
#include "platform/errors_posix.h"
#include "platform/files.h"

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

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

int Fail(int errorNumber) {
  SetSystemError(errorNumber);
  return -1;
}

}  // namespace

int OpenPairRoot(const TreePath& path, bool create) {
  std::string host = HostPathOrFail(path.root);
  if (host.empty()) return -1;
  bool taken = path.rootIdentity != FolderIdentity{};
  // A root that the scan saw is never made again: a stick pulled out leaves
  // an empty mount point, which is not the stick.
  if (!taken && create && !IsExistingFolder(path.root) && !CreateFolderPath(path.root)) return -1;
  int root = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) return Fail(errno);
  struct stat status;
  if (fstat(root, &status) != 0) {
    int failure = errno;
    close(root);
    return Fail(failure);
  }
  FolderIdentity now{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
  if (taken && !IsSameFolder(path.rootIdentity, now)) {
    close(root);
    SetSystemErrorText("The folder " + path.root + " is no longer the one that was scanned");
    return -1;
  }
  return root;
}

namespace {

// The next folder down; a link there fails as no folder.
int OpenBelow(int folder, const std::string& name, bool create) {
  if (name == "." || name == "..") return Fail(EINVAL);
  int below = openat(folder, name.c_str(), folderFlags);
  if (below < 0 && errno == ENOENT && create) {
    if (mkdirat(folder, name.c_str(), 0777) != 0 && errno != EEXIST) return Fail(errno);
    below = openat(folder, name.c_str(), folderFlags);
  }
  return below < 0 ? Fail(errno) : below;
}

}  // namespace

int OpenFolderBelow(int root, const std::string& relPath, bool create, std::string& name) {
  std::vector<std::string> names = NamesOf(relPath);
  if (names.empty()) {
    close(root);
    return Fail(EISDIR);
  }
  int folder = root;
  for (size_t i = 0; folder >= 0 && i + 1 < names.size(); ++i) {
    int below = OpenBelow(folder, names[i], create);
    close(folder);
    folder = below;
  }
  if (folder >= 0) name = names.back();
  return folder;
}

int OpenFileFolder(const TreePath& path, bool create, std::string& name) {
  int root = OpenPairRoot(path, create);
  return root < 0 ? -1 : OpenFolderBelow(root, path.relPath, create, name);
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
