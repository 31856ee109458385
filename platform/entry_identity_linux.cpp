#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "platform/entry_identity.h"

// statx tells the mount's id: another stick mounted at the same place may
// well have the same device and inode numbers.

namespace {

// Linux 6.8 and later: an id no other mount gets while the system runs. An
// older kernel ignores the bit and gives the plain id, which a later mount may
// get again.
constexpr unsigned int uniqueMountId = 0x4000;
constexpr unsigned int wanted = STATX_TYPE | STATX_MODE | STATX_INO | STATX_UID | uniqueMountId;

FolderIdentity IdentityIn(const struct statx& status) {
  bool mountKnown = (status.stx_mask & (uniqueMountId | STATX_MNT_ID)) != 0;
  return {.volume = static_cast<uint64_t>(makedev(status.stx_dev_major, status.stx_dev_minor)),
          .mount = mountKnown ? static_cast<uint64_t>(status.stx_mnt_id) : 0,
          .file = static_cast<uint64_t>(status.stx_ino)};
}

}  // namespace

bool StatusOfPath(const std::string& host, EntryStatus& status) {
  struct statx found;
  if (statx(AT_FDCWD, host.c_str(), 0, wanted, &found) != 0) return false;
  status = {.mode = found.stx_mode, .identity = IdentityIn(found)};
  return true;
}

FolderIdentity IdentityOfOpen(int descriptor) {
  struct statx status;
  // Device, inode and mount of an open file never change: a FUSE or network
  // disk need not be asked for them.
  if (statx(descriptor, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, wanted, &status) != 0) return {};
  return IdentityIn(status);
}
