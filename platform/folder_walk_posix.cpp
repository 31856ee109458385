#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/drives_posix.h"
#include "platform/errors_posix.h"
#include "platform/files_posix.h"
#include "platform/folder_walk.h"

namespace {

// The walks of both sides at once (up to eight) stay far below the usual limit
// of 1024 open files, however deep the trees.
constexpr size_t openFoldersPerWalk = 32;
constexpr intptr_t closed = -1;

int OpenBelow(int parent, const std::string& name) {
  return openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

void CloseFrom(FolderWalk& walk, size_t level) {
  while (walk.handles.size() > level) {
    if (walk.handles.back() != closed) close(static_cast<int>(walk.handles.back()));
    walk.handles.pop_back();
  }
}

// Makes room for one more open folder by closing the shallowest one below the
// root but above keep, which can be opened again from its parent when needed.
void KeepWithinBudget(FolderWalk& walk, size_t keep) {
  size_t open = 0;
  for (intptr_t handle : walk.handles) open += handle != closed;
  if (open < openFoldersPerWalk) return;
  for (size_t level = 1; level < keep; ++level) {
    if (walk.handles[level] == closed) continue;
    close(static_cast<int>(walk.handles[level]));
    walk.handles[level] = closed;
    return;
  }
}

// The open folder at the level, opened again name by name from the deepest
// open one above it when it was closed; -1, with the error set, on failure.
// The root's handle is never closed.
int HandleAt(FolderWalk& walk, size_t level) {
  size_t open = level;
  while (walk.handles[open] == closed) --open;
  for (size_t next = open + 1; next <= level; ++next) {
    KeepWithinBudget(walk, next - 1);
    int handle = OpenBelow(static_cast<int>(walk.handles[next - 1]), walk.names[next - 1]);
    if (handle < 0) {
      SetSystemError(errno);
      return -1;
    }
    walk.handles[next] = handle;
  }
  return static_cast<int>(walk.handles[level]);
}

}  // namespace

bool ListWalkFolder(FolderWalk& walk, std::vector<FolderEntry>& entries) {
  entries.clear();
  const size_t level = walk.names.size();
  // Each folder is listed once: what was open at its level and below it
  // belongs to folders already done. The root's stays.
  CloseFrom(walk, std::max<size_t>(level, 1));
  if (walk.handles.empty()) {
    // The root is taken as given, links and all.
    std::string host = HostPathOrFail(walk.root);
    if (host.empty()) return false;
    int root = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) {
      SetSystemError(errno);
      return false;
    }
    walk.handles.push_back(root);
  }
  while (walk.handles.size() <= level) walk.handles.push_back(closed);
  if (HandleAt(walk, level) < 0) return false;
  return ListOpenFolder(static_cast<int>(walk.handles[level]), entries);
}

void EndWalk(FolderWalk& walk) {
  CloseFrom(walk, 0);
}
