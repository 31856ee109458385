#pragma once

#include "platform/entry_identity.h"
#include "platform/tree_path.h"

// True when both name the same folder or file of the same file system,
// through whichever mounts: a bind mount shows the same folder again.
bool IsSameFile(const FolderIdentity& a, const FolderIdentity& b);
