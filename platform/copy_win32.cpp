#include <windows.h>

#include "platform/copy.h"
#include "platform/errors_win32.h"
#include "platform/files.h"

namespace {

std::string FolderOf(const std::string& path) {
  size_t cut = path.find_last_of('\\');
  if (cut == std::string::npos) return ".";
  return path.substr(0, cut == 2 && path[1] == ':' ? 3 : cut);
}

// What an overwrite of the target would refuse, refused before anything is
// written: a folder of that name, or a read-only or hidden file.
bool TargetCanBeReplaced(const std::string& target) {
  DWORD attributes = GetFileAttributesA(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  constexpr DWORD refused =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
  return (attributes & refused) == 0 || Fail(ERROR_ACCESS_DENIED);
}

// A name of its own beside the target, which the default rules exclude (~$
// and .tmp), so that the leftover of an interrupted copy is not listed.
std::string TemporaryPath(const std::string& folder) {
  static unsigned serial = 0;
  static const std::string process = std::to_string(GetCurrentProcessId());
  std::string stem = folder + (folder.back() == '\\' ? "" : "\\") + "~$twinfold" + process + "-";
  std::string path;
  do {
    path = stem + std::to_string(serial++) + ".tmp";
  } while (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES);
  return path;
}

void RemoveTemporary(const std::string& temporary) {
  SetFileAttributesA(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(temporary.c_str());
}

}  // namespace

bool CreateTargetFolders(const TreePath& target) {
  const std::string path = FullPath(target);
  const std::string folder = path.substr(0, path.rfind('\\') + 1);
  // A junction where a folder must be is no folder, as a file there is none.
  if (CrossesLink(target.root, folder)) return Fail(ERROR_CANT_ACCESS_FILE);
  return IsExistingFolder(folder) || CreateFolderPath(folder);
}

bool CopyFileFailSafe(const TreePath& sourcePath, const TreePath& targetPath, CopyTarget kind,
                      const CopyProgress&) {
  const std::string source = FullPath(sourcePath);
  const std::string target = FullPath(targetPath);
  // A new file never replaces an entry of its name.
  if (kind == CopyTarget::New && GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return Fail(ERROR_FILE_EXISTS);
  }
  if (!TargetCanBeReplaced(target)) return false;
  constexpr DWORD allowDecryptedDestination = 8;
  constexpr DWORD failIfExists = 1;
  std::string temporary = TemporaryPath(FolderOf(target));
  // A temporary name past the path limit that the target itself keeps within
  // would fail a copy that can be done: then the copy goes to the target.
  if (temporary.size() >= MAX_PATH && target.size() < MAX_PATH) {
    return CopyFileExA(source.c_str(), target.c_str(), nullptr, nullptr, nullptr,
                       allowDecryptedDestination) ||
           FailWithLastError();
  }
  if (!CopyFileExA(source.c_str(), temporary.c_str(), nullptr, nullptr, nullptr,
                   allowDecryptedDestination | failIfExists) ||
      !MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    FailWithLastError();
    RemoveTemporary(temporary);
    return false;
  }
  return true;
}
