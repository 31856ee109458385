#include <windows.h>

#include <string>

#include "platform/folder_nesting.h"
#include "platform/path_forms.h"
#include "platform/tree_path_win32.h"
#include "platform/wide_win32.h"

namespace {

// The folder's own path as the system resolves it (drive letters of subst
// and mapped drives, junctions and links on the path, short names, case),
// in the literal form; empty when the system gives none.
std::string FinalPath(HANDLE folder) {
  for (DWORD kind : {VOLUME_NAME_DOS, VOLUME_NAME_GUID}) {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    while ((length = GetFinalPathNameByHandleW(folder, path.data(), static_cast<DWORD>(path.size()),
                                               FILE_NAME_NORMALIZED | kind)) >= path.size()) {
      path.resize(length + 1);
    }
    if (length > 0) return Narrow(std::wstring_view(path.data(), length));
  }
  return {};
}

}  // namespace

// By identity, from inner up through the parents of its final path: however
// either is spelt, the walk meets the outer folder's volume and file id when
// it holds the inner one. Only a folder of the same volume can hold it as
// the scan sees it, since the scan never crosses into another volume, nor
// into a junction or link.
bool IsFolderWithin(const std::string& inner, const std::string& outer) {
  const FolderIdentity outerIdentity = IdentifyFolder(outer);
  if (outerIdentity == FolderIdentity{}) return false;
  HANDLE folder = OpenFolderToIdentify(SystemPath(inner));
  if (folder == INVALID_HANDLE_VALUE) return false;
  FolderIdentity identity = IdentityOfFolder(folder);
  std::string path;
  if (identity.volume == outerIdentity.volume && !IsSameFolder(outerIdentity, identity)) {
    path = FinalPath(folder);
  }
  CloseHandle(folder);
  while (identity != FolderIdentity{} && identity.volume == outerIdentity.volume) {
    if (IsSameFolder(outerIdentity, identity)) return true;
    path = ParentOfLiteralPath(path);
    if (path.empty()) return false;
    identity = IdentifyFolder(path);
  }
  return false;
}
