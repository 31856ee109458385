#include <sys/stat.h>

#include <cerrno>

#include "platform/drives_posix.h"
#include "platform/errors_posix.h"
#include "platform/tree_path.h"

FolderIdentity IdentifyFolder(const std::string& folder) {
  std::string host = HostPathOrFail(folder);
  struct stat status;
  if (host.empty()) return {};
  if (stat(host.c_str(), &status) != 0) {
    SetSystemError(errno);
    return {};
  }
  if (!S_ISDIR(status.st_mode)) {
    SetSystemError(ENOTDIR);
    return {};
  }
  // A file number of 0 would read as "never taken"; no folder has it.
  return FolderIdentity{.volume = static_cast<uint64_t>(status.st_dev),
                        .file = static_cast<uint64_t>(status.st_ino)};
}
