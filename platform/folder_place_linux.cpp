/*
 * Identifies an open folder by device, inode and mount, asking statx about the descriptor itself.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "platform/folder_place.h"

const int folderPlaceFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

bool PlaceOfOpenFolder(int folder, FolderPlace& place) {
  struct statx status;
  if (statx(folder, "", AT_EMPTY_PATH, STATX_INO | STATX_MNT_ID, &status) != 0) return false;
  place.device = makedev(status.stx_dev_major, status.stx_dev_minor);
  place.inode = status.stx_ino;
  // The mask tells whether the kernel filled in the id; without it the mount is 0, as the struct
  // promises.
  place.mount = (status.stx_mask & STATX_MNT_ID) != 0 ? status.stx_mnt_id : 0;
  place.mountRoot = (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
                    (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  return true;
}
