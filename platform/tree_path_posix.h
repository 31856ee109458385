#pragma once

#include <sys/stat.h>

#include "platform/tree_path.h"

// What statx tells of the entry at name in folder (AT_FDCWD, an absolute
// path, or "" with AT_EMPTY_PATH for the descriptor itself), with the unique
// id of the mount it was reached through where the kernel has one, the
// mount's plain id otherwise. False, with errno set, when it cannot be examined.
bool StatusAt(int folder, const char* name, int flags, struct statx& status);
// The identity in a status: device, inode and mount.
FolderIdentity IdentityIn(const struct statx& status);
// The identity of what the descriptor is open on; a zero identity, with
// errno set, when it cannot be examined.
FolderIdentity IdentityOfOpen(int descriptor);
// True when both name the same folder or file of the same file system,
// through whichever mounts: a bind mount shows the same folder again.
bool IsSameFile(const FolderIdentity& a, const FolderIdentity& b);
