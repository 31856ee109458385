// windows.h first: the shell headers build on it.
#include <windows.h>

#include <shellapi.h>

#include "platform/deletion.h"
#include "platform/errors_win32.h"

namespace {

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

}  // namespace

bool DeleteFileEntry(const TreePath& file, bool recycle) {
  constexpr FILEOP_FLAGS finally = FOF_SILENT | FOF_NOCONFIRMATION | FOF_FILESONLY;
  // Asks before a drive without a Recycle Bin would delete for good.
  constexpr FILEOP_FLAGS toRecycleBin = finally | FOF_ALLOWUNDO | FOF_WANTNUKEWARNING;
  std::string source = FullPath(file) + '\0';  // the string's own end adds the second zero
  SHFILEOPSTRUCTA operation{};
  operation.hwnd = nullptr;
  operation.wFunc = FO_DELETE;
  operation.pFrom = source.c_str();
  operation.fFlags = recycle ? toRecycleBin : finally;
  SetLastError(ERROR_SUCCESS);
  int result = SHFileOperationA(&operation);
  if (result == 0 && !operation.fAnyOperationsAborted) return true;
  // The call's result is its error, not the thread's last error; a few
  // results are the shell's own codes, given as the system errors they mean.
  DWORD code = result == 0 ? ERROR_CANCELLED : ShellErrorCode(static_cast<DWORD>(result));
  return Fail(code);
}
