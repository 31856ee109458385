/*
 * Walks by path text instead of open folders: listing and removal each rebuild the whole path from
 * root and names. Nothing stays open between calls, so splitting a walk only copies its texts and
 * ending it has no handle to close.
 */
#include <windows.h>

#include "platform/errors_win32.h"
#include "platform/files_win32.h"
#include "platform/folder_walk.h"
#include "platform/wide_win32.h"

// The listing takes the whole path: long paths are the listing's own concern.
Status ListWalkFolder(FolderWalk& walk, std::vector<FolderEntry>& entries) {
  return ListFolderEntries(WalkFolderText(walk), entries);
}

Status RemoveWalkFile(FolderWalk& walk, const std::string& name) {
  std::string folder = WalkFolderText(walk);
  // A root such as "C:\" already ends in a backslash, so "a" gives "C:\a".
  const std::string path = folder + (folder.ends_with('\\') ? "" : "\\") + name;
  DWORD attributes = 0, reparseTag = 0;
  if (Status found = EntryAttributes(path, attributes, reparseTag); !found.ok()) return found;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || IsLink(attributes, reparseTag)) {
    return SystemFailure(ERROR_CANT_ACCESS_FILE);
  }
  const std::wstring system = SystemPath(path);
  // A read-only copy leaves a read-only temporary.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    // DeleteFileW refuses a read-only file; should this call fail, the deletion reports the error.
    SetFileAttributesW(system.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  return DeleteFileW(system.c_str()) ? Status() : LastSystemFailure();
}

// The level must not exceed names.size(), since it is used as an iterator offset.
bool SplitWalk(FolderWalk& walk, size_t level, FolderWalk& above) {
  const auto names = static_cast<std::ptrdiff_t>(level);
  above = {.root = walk.root,
           .names = {walk.names.begin(), walk.names.begin() + names},
           .handles = {},
           .otherRoot = walk.otherRoot};
  return true;
}

void EndWalk(FolderWalk& walk) {
  walk.handles.clear();
}
