#include <sys/stat.h>

#include "platform/entry_identity.h"

// No mount ids: a folder is told by its device and inode numbers alone.

namespace {

FolderIdentity IdentityIn(const struct stat& status) {
  return {.volume = static_cast<uint64_t>(status.st_dev),
          .file = static_cast<uint64_t>(status.st_ino)};
}

}  // namespace

bool StatusOfPath(const std::string& host, EntryStatus& status) {
  struct stat found;
  if (stat(host.c_str(), &found) != 0) return false;
  status = {.mode = found.st_mode, .identity = IdentityIn(found)};
  return true;
}

FolderIdentity IdentityOfOpen(int descriptor) {
  struct stat status;
  if (fstat(descriptor, &status) != 0) return {};
  return IdentityIn(status);
}
