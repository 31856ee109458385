/*
 * Asks the kernel for a rename that fails on an existing target, and falls back to the look-first
 * way only where that is unsupported.
 */
#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

#include "platform/rename_new.h"

int RenameNew(int from, const std::string& name, int to, const std::string& target) {
  if (renameat2(from, name.c_str(), to, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // EEXIST and the other errors are final, and errno stays as the rename set it.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
  // A file system without the flag.
  return RenameNewAfterLook(from, name, to, target);
}
