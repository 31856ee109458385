#pragma once

#include <compare>
#include <cstdint>
#include <string>

// A file of a pair, named the way every copy and deletion names it: the pair's
// root and the path below it. Every check of an operation runs from the root
// at the moment of the call, never from what the scan saw.

// What a folder was when the scan listed it: the same folder on the same
// volume. A zero identity was never taken and matches no folder.
struct FolderIdentity {
  uint64_t volume = 0;    // POSIX: the device number; Windows: the volume serial
  uint64_t mount = 0;     // POSIX: the mount's unique id, 0 where the system gives none
  uint64_t fileHigh = 0;  // Windows: the high half of the 128-bit file id
  uint64_t file = 0;      // POSIX: the inode number; Windows: the low half of the file id
  auto operator<=>(const FolderIdentity&) const = default;
};

// True when now is the folder that taken was; never for an identity not taken.
inline bool IsSameFolder(const FolderIdentity& taken, const FolderIdentity& now) {
  return taken != FolderIdentity{} && taken == now;
}

struct TreePath {
  std::string root;             // the pair's root as the lists hold it
  FolderIdentity rootIdentity;  // the root as the scan found it
  std::string relPath;          // below the root, beginning with a backslash
};

// The root and the path below it as one path text.
inline std::string FullPath(const TreePath& path) {
  return path.root + path.relPath;
}

// The folder's identity now; a zero identity when it cannot be examined or
// is no folder.
FolderIdentity IdentifyFolder(const std::string& folder);
