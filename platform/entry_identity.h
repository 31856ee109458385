#pragma once

#include <sys/types.h>

#include <string>

#include "platform/tree_path.h"

// What the system tells of an entry for telling folders apart: its kind and
// its identity, with the mount it was reached through where the system
// gives the mount an id.
struct EntryStatus {
  mode_t mode = 0;
  FolderIdentity identity;
};

// Of the entry at the host path, following a link there. False, with errno
// set, when it cannot be examined.
bool StatusOfPath(const std::string& host, EntryStatus& status);
// The identity of what the descriptor is open on; a zero identity, with
// errno set, when it cannot be examined.
FolderIdentity IdentityOfOpen(int descriptor);
