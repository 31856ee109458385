#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/drives_posix.h"
#include "platform/folder_nesting.h"

namespace {

// Only a place in the tree: no right to read the folder is needed, as none
// is to look at it.
constexpr int placeFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// The folder of a host path of any length, opened one name at a time from
// "/" or the working folder, links followed as one open of the whole path
// would follow them. -1 when it cannot be opened.
int OpenHostFolder(const std::string& host) {
  int folder = open(host.starts_with('/') ? "/" : ".", placeFlags);
  size_t from = 0;
  while (folder >= 0 && from < host.size()) {
    size_t end = host.find('/', from);
    if (end == std::string::npos) end = host.size();
    if (end > from) {
      int below = openat(folder, host.substr(from, end - from).c_str(), placeFlags);
      close(folder);
      folder = below;
    }
    from = end + 1;
  }
  return folder;
}

bool SameFolder(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool IsFolderWithin(const std::string& inner, const std::string& outer) {
  std::string innerHost = HostPath(inner);
  std::string outerHost = HostPath(outer);
  if (innerHost.empty() || outerHost.empty()) return false;
  struct stat outerStatus {};
  int folder = OpenHostFolder(outerHost);
  bool known = folder >= 0 && fstat(folder, &outerStatus) == 0;
  if (folder >= 0) close(folder);
  if (!known) return false;
  // From inner up through each ".." to the root, where ".." is the folder
  // itself, by identity: a bind mount of the same folder counts as well as a
  // link, and no path is ever spelt out, so none is too long.
  folder = OpenHostFolder(innerHost);
  struct stat status {};
  known = folder >= 0 && fstat(folder, &status) == 0;
  while (known && !SameFolder(status, outerStatus)) {
    int parent = openat(folder, "..", placeFlags);
    close(folder);
    folder = parent;
    struct stat parentStatus {};
    known = folder >= 0 && fstat(folder, &parentStatus) == 0 && !SameFolder(parentStatus, status);
    status = parentStatus;
  }
  if (folder >= 0) close(folder);
  return known;
}
