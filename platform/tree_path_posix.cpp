#include "platform/tree_path_posix.h"

#include <fcntl.h>
#include <sys/sysmacros.h>

#include <cerrno>

#include "platform/drives_posix.h"
#include "platform/errors_posix.h"

namespace {

// Linux 6.8 and later: an id no other mount gets while the system runs. An
// older kernel ignores the bit and gives the plain id, which a later mount may
// get again.
constexpr unsigned int uniqueMountId = 0x4000;
constexpr unsigned int wanted = STATX_TYPE | STATX_MODE | STATX_INO | STATX_UID | uniqueMountId;

}  // namespace

bool StatusAt(int folder, const char* name, int flags, struct statx& status) {
  return statx(folder, name, flags, wanted, &status) == 0;
}

FolderIdentity IdentityIn(const struct statx& status) {
  bool mountKnown = (status.stx_mask & (uniqueMountId | STATX_MNT_ID)) != 0;
  return {.volume = static_cast<uint64_t>(makedev(status.stx_dev_major, status.stx_dev_minor)),
          .mount = mountKnown ? static_cast<uint64_t>(status.stx_mnt_id) : 0,
          .file = static_cast<uint64_t>(status.stx_ino)};
}

FolderIdentity IdentityOfOpen(int descriptor) {
  struct statx status;
  // Device, inode and mount of an open file never change: a FUSE or network
  // disk need not be asked for them.
  if (!StatusAt(descriptor, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, status)) return {};
  return IdentityIn(status);
}

bool IsSameFile(const FolderIdentity& a, const FolderIdentity& b) {
  return a != FolderIdentity{} && a.volume == b.volume && a.file == b.file;
}

FolderIdentity IdentifyFolder(const std::string& folder) {
  std::string host;
  if (Status known = HostPathOrFail(folder, host); !known.ok()) {
    SetSystemErrorText(known.message());
    return {};
  }
  struct statx status;
  if (!StatusAt(AT_FDCWD, host.c_str(), 0, status)) {
    SetSystemError(errno);
    return {};
  }
  if (!S_ISDIR(status.stx_mode)) {
    SetSystemError(ENOTDIR);
    return {};
  }
  // A file number of 0 would read as "never taken"; no folder has it.
  return IdentityIn(status);
}
