// windows.h first: the shell headers build on it.
#include <windows.h>

#include <shellapi.h>

#include "platform/deletion.h"
#include "platform/errors_win32.h"
#include "platform/files_win32.h"
#include "platform/path_forms.h"
#include "platform/tree_folder_win32.h"
#include "platform/tree_path_win32.h"
#include "platform/wide_win32.h"

// A final deletion deletes the checked file through the handle of the folder
// opened for it: no path is walked again, and a path of any length gets the
// same answer. The Recycle Bin is reached only through the shell, which takes
// a path and walks it anew. A recycle counts only when, just before the call,
// the path led to the very file found under its name in the folder opened for
// it (one file id through the folder's handle and through the path), and
// when, after it, that folder, through its handle whatever path leads there
// now, holds nothing of the name. The folders kept open from the pair root keep
// any other program from renaming one or putting a link in its place where
// the disk keeps the share rules, so the shell can reach no file outside the
// pair; where they are not kept (a process of the host under Wine, a server
// that ignores them), a swap during the call is caught and the recycle
// fails, reported and logged.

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

// The file to delete as it was checked: its folder, kept open, its name
// there, and its identity.
struct CheckedFile {
  HANDLE folder = INVALID_HANDLE_VALUE;
  std::string name;
  FolderIdentity identity;
};

// Opens the checked file's name in its folder into handle, as a file of its
// own: a folder of the name fails, and so does a link.
Status OpenCheckedName(const CheckedFile& file, ACCESS_MASK access, HANDLE& handle) {
  DWORD error = 0;
  Status opened = OpenInFolder(file.folder, file.name, access | FILE_READ_ATTRIBUTES,
                               FILE_NON_DIRECTORY_FILE, handle, error);
  if (!opened.ok()) return opened;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  Status own;
  if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) {
    own = LastSystemFailure();
  } else if (IsLink(tag.FileAttributes, tag.ReparseTag)) {
    own = SystemFailure(ERROR_CANT_ACCESS_FILE);
  }
  if (!own.ok()) {
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
  }
  return own;
}

// Checked at the moment of the call: the root is the folder the scan found,
// no folder on the path is a link, and the name is a file of its own there.
Status CheckFile(const TreePath& path, CheckedFile& file) {
  FolderHold hold = FolderHold::Refused;
  if (Status held = HoldFileFolder(path, false, hold); !held.ok()) return held;
  DWORD attributes = 0, reparseTag = 0;
  if (Status found = EntryAttributes(FullPath(path), attributes, reparseTag); !found.ok()) {
    return found;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return SystemFailure(ERROR_ACCESS_DENIED);
  // A link of the name is refused; other reparse points are the file's own
  // storage (cloud and deduplicated files), listed and deleted as files.
  if (IsLink(attributes, reparseTag)) return SystemFailure(ERROR_CANT_ACCESS_FILE);
  file.folder = HeldFolderOf(path);
  file.name = path.relPath.substr(path.relPath.rfind('\\') + 1);
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (Status opened = OpenCheckedName(file, 0, handle); !opened.ok()) return opened;
  file.identity = IdentityOfHandle(handle);
  Status known = file.identity != FolderIdentity{} ? Status() : LastSystemFailure();
  CloseHandle(handle);
  return known;
}

// Succeeds when the path, as the shell will open it, leads to the checked file.
Status PathLeadsTo(const std::string& path, const CheckedFile& file) {
  HANDLE handle = CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastSystemFailure();
  bool same = IdentityOfHandle(handle) == file.identity;
  CloseHandle(handle);
  return same ? Status() : SystemFailure(ERROR_CANT_ACCESS_FILE);
}

// Succeeds when the checked file's folder holds nothing of its name.
Status IsGoneFromFolder(const CheckedFile& file) {
  DWORD error = 0;
  HANDLE handle = INVALID_HANDLE_VALUE;
  Status opened = OpenInFolder(file.folder, file.name, FILE_READ_ATTRIBUTES, 0, handle, error);
  if (opened.ok()) {
    CloseHandle(handle);
    return SystemFailure(ERROR_FILE_EXISTS);
  }
  return error == ERROR_FILE_NOT_FOUND ? Status() : opened;
}

Status ShellRecycle(const std::string& path, bool& cancelled) {
  // Asks before a drive without a Recycle Bin would delete for good.
  constexpr FILEOP_FLAGS toRecycleBin =
      FOF_SILENT | FOF_NOCONFIRMATION | FOF_FILESONLY | FOF_ALLOWUNDO | FOF_WANTNUKEWARNING;
  std::wstring source = Wide(path) + L'\0';  // the string's own end adds the second zero
  SHFILEOPSTRUCTW operation{};
  // The console owns the shell's dialogues, so they come up in front of it.
  operation.hwnd = GetConsoleWindow();
  operation.wFunc = FO_DELETE;
  operation.pFrom = source.c_str();
  operation.fFlags = toRecycleBin;
  int result = SHFileOperationW(&operation);
  // The call's result is its error, not the thread's last error; a few
  // results are the shell's own codes, given as the system errors they mean.
  DWORD code = result == 0 && operation.fAnyOperationsAborted
                   ? ERROR_CANCELLED
                   : ShellErrorCode(static_cast<DWORD>(result));
  cancelled = code == ERROR_CANCELLED;
  return code == 0 ? Status() : SystemFailure(code);
}

// Deletes the checked file through its folder's handle. A read-only file is
// deleted as the shell's final deletion deletes one: its read-only bit is
// cleared first, and set again when the deletion fails.
Status DeleteInFolder(const CheckedFile& file) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (Status opened = OpenCheckedName(file, DELETE | FILE_WRITE_ATTRIBUTES, handle); !opened.ok()) {
    return opened;
  }
  FILE_BASIC_INFO basic{};
  Status deleted;
  if (IdentityOfHandle(handle) != file.identity) {
    deleted = SystemFailure(ERROR_CANT_ACCESS_FILE);
  } else if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
    deleted = LastSystemFailure();
  }
  const bool readOnly = (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  // Zero times and attributes leave those unchanged; a file without any
  // attribute is a normal one.
  FILE_BASIC_INFO writable{};
  writable.FileAttributes = basic.FileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
  if (writable.FileAttributes == 0) writable.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (deleted.ok() && readOnly &&
      !SetFileInformationByHandle(handle, FileBasicInfo, &writable, sizeof writable)) {
    deleted = LastSystemFailure();
  }
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  if (deleted.ok() &&
      !SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition)) {
    deleted = LastSystemFailure();
    if (readOnly) {
      FILE_BASIC_INFO again{};
      again.FileAttributes = basic.FileAttributes;
      SetFileInformationByHandle(handle, FileBasicInfo, &again, sizeof again);
    }
  }
  CloseHandle(handle);
  return deleted;
}

}  // namespace

Status DeleteFileEntry(const TreePath& path, bool recycle, bool& cancelled) {
  cancelled = false;
  const std::string fullPath = FullPath(path);
  // Windows names hold no wildcards, which the shell would widen to other files.
  if (HasWildcard(fullPath)) return SystemFailure(ERROR_INVALID_NAME);
  CheckedFile file;
  if (Status checked = CheckFile(path, file); !checked.ok()) return checked;
  if (!recycle) return DeleteInFolder(file);
  // The shell takes only the ordinary form: a path that needs the literal one
  // cannot be recycled.
  if (SystemPath(fullPath) != Wide(fullPath)) {
    return SystemFailure(NeedsLiteralForm(fullPath) ? ERROR_INVALID_NAME
                                                    : ERROR_FILENAME_EXCED_RANGE);
  }
  if (Status leads = PathLeadsTo(fullPath, file); !leads.ok()) return leads;
  if (Status recycled = ShellRecycle(fullPath, cancelled); !recycled.ok()) return recycled;
  return IsGoneFromFolder(file);
}
