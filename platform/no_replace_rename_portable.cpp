#include <cerrno>

#include "platform/no_replace_rename.h"

// No such rename: a new file is named by a link, or by a look and a rename.
bool RenameNoReplace(int, const char*, const char*) {
  errno = ENOSYS;
  return false;
}
