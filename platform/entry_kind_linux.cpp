#include "platform/entry_kind.h"

bool IsFolderEntry(DIR* listing, const struct dirent& entry) {
  // A file system that does not tell the kind in its listing gives DT_UNKNOWN.
  if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
  return IsFolderByLook(listing, entry.d_name);
}
