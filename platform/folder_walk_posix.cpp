#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <utility>

#include "platform/drives_posix.h"
#include "platform/errors_posix.h"
#include "platform/files_posix.h"
#include "platform/folder_walk.h"
#include "platform/tree_path_posix.h"

namespace {

// The scan's walkers of both sides (up to 24) and the walks waiting for them
// stay below the usual limit of 1024 open files, however deep the trees.
constexpr size_t openFoldersPerWalk = 32;
// The deepest open folders are those the walk needs next.
constexpr size_t keptDeepest = 16;

int OpenBelow(intptr_t parent, const std::string& name) {
  return openat(static_cast<int>(parent), name.c_str(),
                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Closes the open folders of the level and below; the root's stays.
void CloseFrom(FolderWalk& walk, size_t level) {
  while (walk.handles.size() > 1 && walk.handles.back().level >= level) {
    close(static_cast<int>(walk.handles.back().handle));
    walk.handles.pop_back();
  }
}

// Makes room for one more: of the open folders between the root and the
// deepest few, closes the one whose level has the fewest trailing zero bits,
// the shallowest of those. What stays open is spread like the marks of a
// ruler, so a folder closed long ago is opened again from one not far above
// it, however deep the tree.
void CloseOne(FolderWalk& walk) {
  auto rank = [](const OpenWalkFolder& folder) {
    return std::pair(std::countr_zero(folder.level), folder.level);
  };
  auto closing = std::min_element(
      walk.handles.begin() + 1, walk.handles.end() - keptDeepest,
      [&](const OpenWalkFolder& a, const OpenWalkFolder& b) { return rank(a) < rank(b); });
  close(static_cast<int>(closing->handle));
  walk.handles.erase(closing);
}

// Opens the folder of the level from the deepest open one above it, name by
// name.
Status OpenDownTo(FolderWalk& walk, size_t level) {
  for (size_t next = walk.handles.back().level + 1; next <= level; ++next) {
    int handle = OpenBelow(walk.handles.back().handle, walk.names[next - 1]);
    if (handle < 0) return SystemFailure(errno);
    if (walk.handles.size() == openFoldersPerWalk) CloseOne(walk);
    walk.handles.push_back({next, handle});
  }
  return Status();
}

}  // namespace

Status ListWalkFolder(FolderWalk& walk, std::vector<FolderEntry>& entries) {
  entries.clear();
  const size_t level = walk.names.size();
  if (walk.handles.empty()) {
    // The root is taken as given, links and all.
    std::string host;
    if (Status known = HostPathOrFail(walk.root, host); !known.ok()) return known;
    int root = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return SystemFailure(errno);
    walk.handles.push_back({0, root});
  }
  // Each folder is listed once: what was open at its level and below it
  // belongs to folders already done.
  CloseFrom(walk, std::max<size_t>(level, 1));
  if (Status opened = OpenDownTo(walk, level); !opened.ok()) return opened;
  int folder = static_cast<int>(walk.handles.back().handle);
  if (walk.otherRoot != FolderIdentity{} && IsSameFile(walk.otherRoot, IdentityOfOpen(folder))) {
    walk.metOtherRoot = true;
    return Status::Failure("The folder is the other folder of its pair");
  }
  return ListOpenFolder(folder, entries);
}

Status RemoveWalkFile(FolderWalk& walk, const std::string& name) {
  if (walk.handles.empty() || walk.handles.back().level != walk.names.size()) {
    return SystemFailure(EBADF);
  }
  const int folder = static_cast<int>(walk.handles.back().handle);
  struct stat status;
  if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return SystemFailure(errno);
  if (!S_ISREG(status.st_mode)) return SystemFailure(EINVAL);
  if (unlinkat(folder, name.c_str(), 0) != 0) return SystemFailure(errno);
  return Status();
}

bool SplitWalk(FolderWalk& walk, size_t level, FolderWalk& above) {
  auto open = std::find_if(walk.handles.begin(), walk.handles.end(),
                           [&](const OpenWalkFolder& folder) { return folder.level == level; });
  if (open == walk.handles.end()) return false;
  int own = fcntl(static_cast<int>(open->handle), F_DUPFD_CLOEXEC, 0);
  if (own < 0) return false;
  const auto names = static_cast<std::ptrdiff_t>(level);
  above = {.root = walk.root,
           .names = {walk.names.begin(), walk.names.begin() + names},
           .handles = {{level, own}},
           .otherRoot = walk.otherRoot};
  return true;
}

void EndWalk(FolderWalk& walk) {
  for (const OpenWalkFolder& folder : walk.handles) close(static_cast<int>(folder.handle));
  walk.handles.clear();
}
