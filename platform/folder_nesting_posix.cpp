#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "platform/drives_posix.h"
#include "platform/folder_nesting.h"

namespace {

bool Identify(const std::string& host, struct stat& status) {
  return stat(host.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

bool IsFolderWithin(const std::string& inner, const std::string& outer) {
  std::string innerHost = HostPath(inner);
  std::string outerHost = HostPath(outer);
  struct stat outerStatus;
  if (innerHost.empty() || outerHost.empty() || !Identify(outerHost, outerStatus)) return false;
  char buffer[PATH_MAX];
  if (realpath(innerHost.c_str(), buffer) == nullptr) return false;
  // Each folder from inner's real path up to "/" is compared by identity, so
  // that a bind mount of the same folder counts as well as a link.
  std::string folder = buffer;
  while (true) {
    struct stat status;
    if (Identify(folder, status) && status.st_dev == outerStatus.st_dev &&
        status.st_ino == outerStatus.st_ino)
      return true;
    if (folder == "/") return false;
    size_t slash = folder.rfind('/');
    folder = slash == 0 ? "/" : folder.substr(0, slash);
  }
}
