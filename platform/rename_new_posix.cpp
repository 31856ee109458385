/*
 * Looks for an entry at the target's name and renames only when there is none.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/rename_new.h"

int RenameNewAfterLook(int from, const std::string& name, int to, const std::string& target) {
  struct stat there;
  // A link counts as an entry even when it leads nowhere, since the look does not follow it.
  if (fstatat(to, target.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  // Only ENOENT shows the name to be free; after another error, such as EACCES, nothing is
  // renamed.
  if (errno != ENOENT) return -1;
  return renameat(from, name.c_str(), to, target.c_str());
}
