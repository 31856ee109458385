/*
 * Resolves both names against the same folder descriptor and leaves errno as renameat2 set it.
 */
#include <fcntl.h>
#include <stdio.h>

#include "platform/no_replace_rename.h"

bool RenameNoReplace(int folder, const char* from, const char* to) {
  return renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0;
}
