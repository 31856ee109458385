#include "platform/folder_walk.h"

// The listing takes the whole path: long paths are the listing's own concern.
bool ListWalkFolder(FolderWalk& walk, std::vector<FolderEntry>& entries) {
  return ListFolderEntries(WalkFolderText(walk), entries);
}

bool SplitWalk(FolderWalk& walk, size_t level, FolderWalk& above) {
  const auto names = static_cast<std::ptrdiff_t>(level);
  above = {walk.root, {walk.names.begin(), walk.names.begin() + names}, {}};
  return true;
}

void EndWalk(FolderWalk& walk) {
  walk.handles.clear();
}
