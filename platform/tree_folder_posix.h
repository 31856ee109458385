#pragma once

#include <sys/types.h>

#include <string>

#include "platform/tree_path.h"

// Every walk below a pair root opens from the root down and never follows a
// link on the way, so that a folder swapped for a link after the scan leads
// nowhere. The root must still be the folder of path.rootIdentity; a root
// that was missing at the scan (no identity) is made when create is set.

// The pair root of path, or -1 with the error set. The descriptor is kept for
// later calls, checked against the root's path each time, until
// ReleaseTreeFolders (tree_folder.h): never close it.
int PairRootFolder(const TreePath& path, bool create);
// The folder that holds the file of relPath, opened from the root; with
// create, missing folders are made. The descriptor, or -1 with the error set;
// name gets the file's own name.
int OpenFolderBelow(int root, const std::string& relPath, bool create, std::string& name);
// Both in one.
int OpenFileFolder(const TreePath& path, bool create, std::string& name);
// The file itself, opened with the flags (O_NOFOLLOW added) from the root.
int OpenTreeFile(const TreePath& path, int flags);

// Sets the error of a name that holds something other than a regular file.
void SetNoRegularFileError(mode_t mode);
