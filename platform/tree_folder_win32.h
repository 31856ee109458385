#pragma once

#include <windows.h>

#include "platform/status.h"
#include "platform/tree_path.h"

// How far the folders on the path to a file could be opened and kept open.
enum class FolderHold {
  Held,         // every folder from the pair root to the file's own
  RootChanged,  // the root is gone or no longer the folder that was scanned
  Refused,      // a folder below it is a link or no folder, or cannot be opened or made
};

// Opens every folder from the pair root of file down to the one that holds
// it, open so that no other program can rename or remove one, and checks each
// as it is opened: the root must be the folder of file.rootIdentity, every
// folder below it a folder and no link. The folders opened for the file before
// stay open as far as the path is the same, until ReleaseTreeFolders
// (tree_folder.h); one look at the path of the last of them shows that the
// path still leads to it. With create, missing folders below the root are
// made, and the next call for the same file without create, the copy that
// follows as part of the same step, takes that check as its own. hold tells
// how far it came. On failure returns a Status: the system's text of a path
// not found for a root gone or a missing folder, RootChangedFailure or
// ThroughLinkFailure (tree_failures.h) for a changed root or a link.
Status HoldFileFolder(const TreePath& file, bool create, FolderHold& hold);

// The folder that holds file, open as the last HoldFileFolder that gave Held
// for it holds it, until ReleaseTreeFolders: never close it.
HANDLE HeldFolderOf(const TreePath& file);
