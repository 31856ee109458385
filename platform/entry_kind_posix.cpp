/*
 * Examines the entry itself, so a link to a folder is no folder; a failed look also gives false.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/entry_kind.h"

bool IsFolderByLook(DIR* listing, const char* name) {
  struct stat status;
  return fstatat(dirfd(listing), name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(status.st_mode);
}
