/*
 * Takes a copy's permission bits from the first of three that applies: source, partner, creation
 * mask.
 */
#include "platform/copy_mode_posix.h"

#include <fcntl.h>
#include <sys/types.h>

#include "platform/mount_unix_bits.h"

namespace {

constexpr mode_t permissionBits = 0777;
constexpr mode_t newFileBits = 0666;

mode_t CreationMask() {
  // The mask can only be read by setting it, so a file another thread makes before the next line
  // escapes it.
  mode_t current = umask(0);
  umask(current);
  return current;
}

}  // namespace

mode_t CopyMode(const struct stat& source, int folder, const std::string& name,
                bool replacesPartner) {
  if (!DeviceKeepsNoUnixBits(source.st_dev)) return source.st_mode & permissionBits;
  struct stat partner;
  if (replacesPartner && fstatat(folder, name.c_str(), &partner, AT_SYMLINK_NOFOLLOW) == 0) {
    return partner.st_mode & permissionBits;
  }
  static const mode_t mask = CreationMask();
  return newFileBits & ~mask;
}
