#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/status.h"
#include "platform/tree_path.h"

// A folder a walk holds open: its level (0 the root, k the folder of
// names[k - 1]) and the platform's handle.
struct OpenWalkFolder {
  size_t level = 0;
  intptr_t handle = 0;
};

// A walk down the folders below one root. Each folder is opened from its
// parent by name, so a folder is listed whatever the length of its whole path.
// One walk belongs to one thread; walks of other threads may run beside it.
struct FolderWalk {
  std::string root;                // as the lists hold it
  std::vector<std::string> names;  // the folders from the root down to the current one
  // The platform's open folders along names, root first, by level. A walk
  // holds only a few of them at a time and opens the others again when it
  // needs them.
  std::vector<OpenWalkFolder> handles;
  // The other side's root of the pair. On POSIX a folder of its identity, on
  // whichever mount and under whichever name, is never listed: the listing
  // fails with metOtherRoot set, as the walk has left its own tree for the
  // other side's.
  FolderIdentity otherRoot{};
  bool metOtherRoot = false;
};

// Every entry of the walk's current folder (root, then names), "." and ".."
// included. On POSIX they come by upper-cased name, as an NTFS listing gives
// them. No link is followed below the root. On failure, with nothing listed,
// when the folder cannot be opened or read, returns a Status with the
// system's text.
Status ListWalkFolder(FolderWalk& walk, std::vector<FolderEntry>& entries);
// Removes the entry of the name from the walk's current folder, as listed
// last, when it is a regular file at the moment of the call. On failure, when
// it is anything else or cannot be removed, returns a Status with the
// system's text.
Status RemoveWalkFile(FolderWalk& walk, const std::string& name);
// Makes above a second walk of the walk's folder at the level (0 the root, k
// the folder of names[k - 1]), with a handle of its own of that folder, so
// that the two may go on in different threads. False, with nothing made, when
// the walk does not hold that folder open (a deep one, whose second walk
// would open it again name by name) or no further handle can be had.
bool SplitWalk(FolderWalk& walk, size_t level, FolderWalk& above);
// Releases what the walk holds open.
void EndWalk(FolderWalk& walk);
// The current folder as one path text.
std::string WalkFolderText(const FolderWalk& walk);
