#include "platform/folder_walk.h"

// The listing takes the whole path: long paths are the listing's own concern.
bool ListWalkFolder(FolderWalk& walk, std::vector<FolderEntry>& entries) {
  return ListFolderEntries(WalkFolderText(walk), entries);
}

void EndWalk(FolderWalk& walk) {
  walk.handles.clear();
}
