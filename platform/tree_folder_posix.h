#pragma once

#include <string>

#include "platform/tree_path.h"

// The pair root of path, which must still be the folder of path.rootIdentity;
// a root that was missing at the scan (no identity) is made when create is
// set. The descriptor, or -1 with the error set.
int OpenPairRoot(const TreePath& path, bool create);
// The folder that holds the file of relPath, opened from the root (whose
// descriptor it takes) down without following a link, so that a folder
// swapped for a link after the scan leads nowhere. With create, missing
// folders are made. The descriptor, or -1 with the error set; name gets the
// file's own name.
int OpenFolderBelow(int root, const std::string& relPath, bool create, std::string& name);
// Both in one.
int OpenFileFolder(const TreePath& path, bool create, std::string& name);

// Sets the error of a name that holds something other than a regular file.
void SetNoRegularFileError(mode_t mode);
