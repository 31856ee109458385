#include "platform/entry_kind.h"

// A listing need not tell the kind: as on a Linux file system whose listing
// does not, each entry is examined.
bool IsFolderEntry(DIR* listing, const struct dirent& entry) {
  return IsFolderByLook(listing, entry.d_name);
}
