#pragma once

#include <sys/types.h>

#include <cstdint>
#include <tuple>

// The open flags of a folder that is only a place in the tree, to go up from
// or to name below: where the system has such an open (O_PATH), no right to
// read the folder is needed, and none opens anything on a FUSE or network
// disk; elsewhere the folder is opened for reading. O_DIRECTORY and
// O_CLOEXEC are among them.
extern const int folderPlaceFlags;

// A folder as one file system and one mount show it: the mount's plain id,
// as the mountinfo table names it, and whether the folder is the mount's
// root. Where the system tells neither, the mount is 0 and no folder is a
// mount's root.
struct FolderPlace {
  dev_t device = 0;
  ino_t inode = 0;
  uint64_t mount = 0;
  bool mountRoot = false;
  bool SameFolder(const FolderPlace& other) const {
    return device == other.device && inode == other.inode;
  }
  auto Key() const { return std::tuple(device, inode, mount); }
};

// The place of the open folder; false when it cannot be examined.
bool PlaceOfOpenFolder(int folder, FolderPlace& place);
