#include <fcntl.h>
#include <sys/stat.h>

#include "platform/folder_place.h"

const int folderPlaceFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// No mount ids: as on a Linux kernel that gives none, a mount is told by its
// device alone.
bool PlaceOfOpenFolder(int folder, FolderPlace& place) {
  struct stat status;
  if (fstat(folder, &status) != 0) return false;
  place = {.device = status.st_dev, .inode = status.st_ino, .mount = 0, .mountRoot = false};
  return true;
}
