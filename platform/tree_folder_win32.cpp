#include "platform/tree_folder_win32.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/errors_win32.h"
#include "platform/files_win32.h"
#include "platform/tree_failures.h"
#include "platform/tree_folder.h"
#include "platform/tree_path_win32.h"
#include "platform/wide_win32.h"

namespace {

struct HeldFolder {
  std::string path;
  HANDLE handle = INVALID_HANDLE_VALUE;
  FolderIdentity identity;
};

// The folders kept open below one pair root: the root, then the path components down to the
// folder of the last file there.
struct HeldWay {
  std::string root;
  FolderIdentity rootIdentity;
  std::vector<HeldFolder> folders;
  // The file whose folders a call with create has just opened: the copy of
  // that file that follows takes them as checked, once.
  std::string madeFor;
};

std::vector<HeldWay>& HeldWays() {
  static std::vector<HeldWay> ways;
  return ways;
}

void KeepFirst(HeldWay& way, size_t count) {
  while (way.folders.size() > count) {
    CloseHandle(way.folders.back().handle);
    way.folders.pop_back();
  }
}

HeldWay& WayOf(const TreePath& file) {
  std::vector<HeldWay>& ways = HeldWays();
  for (HeldWay& way : ways) {
    if (way.root != file.root) continue;
    if (way.rootIdentity != file.rootIdentity) {
      KeepFirst(way, 0);
      way.rootIdentity = file.rootIdentity;
    }
    return way;
  }
  ways.push_back({file.root, file.rootIdentity, {}, {}});
  return ways.back();
}

// The share rules bind only a handle with a right to the data: one that may
// read the listing, shared without the right to delete, keeps every other
// opener from renaming or removing the folder. The right to pass through it
// serves the opening of a file by name below it.
HANDLE OpenHeld(const std::string& path, DWORD flags) {
  return CreateFileW(SystemPath(path).c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

// The root as its path leads there (it may be reached through a link itself).
Status HoldRoot(HeldWay& way) {
  HANDLE handle = OpenHeld(way.root, 0);
  if (handle == INVALID_HANDLE_VALUE) return SystemFailure(ERROR_PATH_NOT_FOUND);
  FolderIdentity identity = IdentityOfFolder(handle);
  if (!IsSameFolder(way.rootIdentity, identity)) {
    CloseHandle(handle);
    return RootChangedFailure(way.root);
  }
  way.folders.push_back({way.root, handle, identity});
  return {};
}

bool IsMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The folder of path, below the last one opened, opened as it is: a link is
// seen instead of followed.
Status HoldBelow(HeldWay& way, const std::string& path, bool create) {
  HANDLE handle = OpenHeld(path, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE && create && IsMissing(GetLastError())) {
    if (!CreateDirectoryW(SystemPath(path).c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      return LastSystemFailure();
    }
    handle = OpenHeld(path, FILE_FLAG_OPEN_REPARSE_POINT);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    // A folder missing on the path fails as the operation on the path would.
    DWORD error = GetLastError();
    return SystemFailure(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
  }
  FILE_ATTRIBUTE_TAG_INFO tag{};
  FolderIdentity identity;
  Status held;
  if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) {
    held = LastSystemFailure();
  } else if ((tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    held = SystemFailure(ERROR_PATH_NOT_FOUND);
  } else if (IsLink(tag.FileAttributes, tag.ReparseTag)) {
    // A scan never follows a link, so nothing may go through one into files
    // that were never compared.
    held = ThroughLinkFailure();
  } else {
    identity = IdentityOfFolder(handle);
    if (identity == FolderIdentity{}) held = LastSystemFailure();
  }
  // Where the open follows a link all the same (Wine opens a host's symbolic
  // link as the folder it leads to), the folder's own entry must be no link,
  // and its path must lead to the folder opened still.
  DWORD attributes = 0, reparseTag = 0;
  if (held.ok()) {
    if (Status found = EntryAttributes(path, attributes, reparseTag); !found.ok()) held = found;
  }
  if (held.ok() &&
      (IsLink(attributes, reparseTag) || !IsSameFolder(identity, IdentifyFolder(path)))) {
    held = ThroughLinkFailure();
  }
  if (!held.ok()) {
    CloseHandle(handle);
    return held;
  }
  way.folders.push_back({path, handle, identity});
  return {};
}

// The root, then each folder below it on the path to the file, as whole paths.
std::vector<std::string> FoldersOnTheWay(const TreePath& file) {
  const std::string path = FullPath(file);
  std::vector<std::string> folders{file.root};
  for (size_t end = path.find('\\', file.root.size() + 1); end != std::string::npos;
       end = path.find('\\', end + 1)) {
    folders.push_back(path.substr(0, end));
  }
  return folders;
}

}  // namespace

Status HoldFileFolder(const TreePath& file, bool create, FolderHold& hold) {
  HeldWay& way = WayOf(file);
  const std::vector<std::string> wanted = FoldersOnTheWay(file);
  const bool handedOn = !create && way.madeFor == FullPath(file);
  way.madeFor.clear();
  size_t same = 0;
  while (same < way.folders.size() && same < wanted.size() &&
         way.folders[same].path == wanted[same]) {
    ++same;
  }
  KeepFirst(way, same);
  // What was checked of an open folder stays true; where a program could
  // rename one all the same (a process of the host under Wine, a disk that
  // keeps no share rules) or turn an empty one into a link, the path of the
  // last one no longer leads to it, and its folders are opened and checked again.
  if (same > 0 && !(handedOn && same == wanted.size())) {
    const HeldFolder& last = way.folders.back();
    if (!IsSameFolder(last.identity, IdentifyFolder(last.path))) KeepFirst(way, 0);
  }
  hold = FolderHold::RootChanged;
  if (way.folders.empty()) {
    if (Status held = HoldRoot(way); !held.ok()) return held;
  }
  hold = FolderHold::Refused;
  while (way.folders.size() < wanted.size()) {
    if (Status held = HoldBelow(way, wanted[way.folders.size()], create); !held.ok()) return held;
  }
  if (create) way.madeFor = FullPath(file);
  hold = FolderHold::Held;
  return {};
}

HANDLE HeldFolderOf(const TreePath& file) {
  const HeldWay& way = WayOf(file);
  return way.folders.empty() ? INVALID_HANDLE_VALUE : way.folders.back().handle;
}

void ReleaseTreeFolders() {
  for (HeldWay& way : HeldWays()) KeepFirst(way, 0);
  HeldWays().clear();
}
