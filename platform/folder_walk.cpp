/*
 * Joins with backslashes: root "C:" with names "a", "b" gives "C:\a\b".
 */
#include "platform/folder_walk.h"

std::string WalkFolderText(const FolderWalk& walk) {
  std::string text = walk.root;
  for (const std::string& name : walk.names) text.append(1, '\\').append(name);
  return text;
}
