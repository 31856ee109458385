#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/status.h"
#include "platform/tree_path.h"

// Every walk below a pair root opens from the root down and never follows a
// link on the path, so that a folder swapped for a link after the scan leads
// nowhere. The root must still be the folder of path.rootIdentity; a root
// that was missing at the scan (no identity) is made when create is set.

// The pair root of path into folder. Its path is checked when
// a batch first opens it; the descriptor is then kept for the later calls
// until ReleaseTreeFolders (tree_folder.h), and they work below it without a
// look at the path: an open descriptor keeps its volume from being unmounted, and
// a volume detached all the same is still the one that was scanned, so no
// other volume can come in at the root's place. Never close it. On failure
// returns a Status with the system's text, or for a root that is no longer
// the folder of its identity RootChangedFailure (tree_failures.h).
Status PairRootFolder(const TreePath& path, bool create, int& folder);
// Why MakeFolderBelow gave no folder.
enum class WayFailure {
  CannotMake,  // a missing folder cannot be made, or a file or link stands at a folder's name
  Ambiguous,   // a missing folder could be any of several that differ from it only in case
  Other,       // a folder on the path cannot be opened
};
// The folder that holds the file of relPath, opened from the root, making
// the missing folders on the path. A folder missing as spelt is the one folder
// there whose name differs only in case, where one stands, as a
// case-insensitive disk would have it; where several do, nothing is guessed.
// folder gets the descriptor and name the file's own name. The folder may
// be open only as a path (path_only.h), which opens nothing on a FUSE or
// network disk: for the *at calls and examining it, and opened again for
// reading or flushing. On failure returns a Status with the system's text (a link on
// the path: ThroughLinkFailure), and failure tells why.
Status MakeFolderBelow(int root, const std::string& relPath, std::string& name, WayFailure& failure,
                       int& folder);
// The folder that holds the file of path, every folder on the path as spelt;
// failures as PairRootFolder's and MakeFolderBelow's.
Status OpenFileFolder(const TreePath& path, std::string& name, int& folder);
// What a copy needs to know of its open target folder: its identity, whether
// this process made it (while making the folders of a file's path), and its file
// system's kind (disk_kind.h), asked once a device while the batch holds
// its folders.
struct TargetFolderFacts {
  bool known = false;  // false: the file system's kind could not be had
  FolderIdentity identity;
  bool madeHere = false;
  int64_t fileSystem = 0;
};
// On failure, when not even the identity can be had, returns a Status with
// the system's text.
Status FactsOfFolder(int folder, TargetFolderFacts& facts);
// The file itself into file, opened with the flags (O_NOFOLLOW added) from
// the root; failures as OpenFileFolder's.
Status OpenTreeFile(const TreePath& path, int flags, int& file);

// The target's folder as the copy's making of folders found or made it, for
// the copy that follows and its retry, let go with the open folders: taken by
// copies of the same target only, so the checks of the path stay part of one
// file's operation and never span files. A folder found in another case is
// known only here, so the retry takes the same one.
struct MadeFolder {
  std::string root;
  FolderIdentity rootIdentity;
  std::string relPath;
  int folder = -1;
  std::string name;
  // Why no folder could be chosen (several differ from one only in case, or
  // one on the path cannot be opened): each copy of the target fails with it.
  std::string refusal;
};

MadeFolder& LastMadeFolder();
// Closes the made folder and forgets it.
void ForgetMadeFolder();

// The failure of a name that holds something of the mode other than a
// regular file.
Status NoRegularFileAt(mode_t mode);
