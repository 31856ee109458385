// windows.h first: the shell headers build on it.
#include <windows.h>

#include <shellapi.h>

#include "platform/deletion.h"
#include "platform/errors_win32.h"
#include "platform/files_win32.h"
#include "platform/path_forms.h"
#include "platform/tree_folder_win32.h"
#include "platform/wide_win32.h"

namespace {

bool cancelled = false;

DWORD ShellErrorCode(DWORD result) {
  switch (result) {
    case 0x75:  // DE_OPCANCELLED
      return ERROR_CANCELLED;
    case 0x78:  // DE_ACCESSDENIEDSRC
      return ERROR_ACCESS_DENIED;
    case 0x79:  // DE_PATHTOODEEP
    case 0x81:  // DE_FILENAMETOOLONG
      return ERROR_FILENAME_EXCED_RANGE;
    case 0x7C:   // DE_INVALIDFILES
    case 0x402:  // an unknown error on the path
      return ERROR_FILE_NOT_FOUND;
    default:
      return result;
  }
}

// Checked at the moment of the call: the root is the folder the scan found,
// no folder on the way is a link, and the name is a file of its own.
bool IsDeletableFile(const TreePath& file) {
  if (HoldFileFolder(file, false) != FolderHold::Held) return false;
  const std::string path = FullPath(file);
  DWORD attributes = 0, reparseTag = 0;
  if (!EntryAttributes(path, attributes, reparseTag)) return false;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Fail(ERROR_ACCESS_DENIED);
  // A link of the name is refused; other reparse points are the file's own
  // storage (cloud and deduplicated files), listed and deleted as files.
  return !IsLink(attributes, reparseTag) || Fail(ERROR_CANT_ACCESS_FILE);
}

bool IsGone(const std::string& path) {
  if (GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool ShellDelete(const std::string& path, bool recycle) {
  constexpr FILEOP_FLAGS finally = FOF_SILENT | FOF_NOCONFIRMATION | FOF_FILESONLY;
  // Asks before a drive without a Recycle Bin would delete for good.
  constexpr FILEOP_FLAGS toRecycleBin = finally | FOF_ALLOWUNDO | FOF_WANTNUKEWARNING;
  std::wstring source = Wide(path) + L'\0';  // the string's own end adds the second zero
  SHFILEOPSTRUCTW operation{};
  // The console owns the shell's dialogues, so they come up in front of it.
  operation.hwnd = GetConsoleWindow();
  operation.wFunc = FO_DELETE;
  operation.pFrom = source.c_str();
  operation.fFlags = recycle ? toRecycleBin : finally;
  int result = SHFileOperationW(&operation);
  // The call's result is its error, not the thread's last error; a few
  // results are the shell's own codes, given as the system errors they mean.
  DWORD code = result == 0 && operation.fAnyOperationsAborted
                   ? ERROR_CANCELLED
                   : ShellErrorCode(static_cast<DWORD>(result));
  if (code == ERROR_CANCELLED) cancelled = true;
  if (code != 0) return Fail(code);
  // A deletion counts only once the file is gone.
  return IsGone(path) || Fail(ERROR_FILE_EXISTS);
}

}  // namespace

bool DeleteFileEntry(const TreePath& file, bool recycle) {
  cancelled = false;
  const std::string path = FullPath(file);
  // Windows names hold no wildcards, which the shell would widen to other files.
  if (HasWildcard(path)) return Fail(ERROR_INVALID_NAME);
  if (!IsDeletableFile(file)) return false;
  // The shell takes only the ordinary form; a path that needs the literal one
  // is deleted finally through it, and cannot be recycled.
  const bool literal = SystemPath(path) != Wide(path);
  if (!literal) return ShellDelete(path, recycle);
  if (recycle)
    return Fail(NeedsLiteralForm(path) ? ERROR_INVALID_NAME : ERROR_FILENAME_EXCED_RANGE);
  return DeleteFileW(SystemPath(path).c_str()) || FailWithLastError();
}

bool DeletionCancelled() {
  return cancelled;
}
