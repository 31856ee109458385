#pragma once

#include <string>

#include "platform/tree_path.h"

// The folder that holds the file of path, opened from the pair root down
// without following a link on the way, so that a folder swapped for a link
// after the scan leads nowhere. The root must still be the folder of
// path.rootIdentity; a root that was missing at the scan (no identity) is
// made when create is set. With create, missing folders below the root are
// made too. The descriptor, or -1 with the error set; name gets the file's
// own name.
int OpenFileFolder(const TreePath& path, bool create, std::string& name);

// Sets the error of a name that holds something other than a regular file.
void SetNoRegularFileError(mode_t mode);
