#include <windows.h>

#include <string_view>

#include "platform/copy.h"
#include "platform/errors_win32.h"
#include "platform/files_win32.h"
#include "platform/interrupt.h"
#include "platform/tree_folder_win32.h"
#include "platform/wide_win32.h"

namespace {

// The root is still the folder the scan found, and no folder below it on the
// way to the file is a link.
bool IsReachable(const TreePath& file) {
  return HoldFileFolder(file, false) == FolderHold::Held;
}

bool IsRegularFile(DWORD attributes, DWORD reparseTag) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && !IsLink(attributes, reparseTag);
}

bool SourceIsRegularFile(const std::string& source, FILETIME& lastWrite) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  DWORD attributes = 0, reparseTag = 0;
  if (!EntryAttributes(source, attributes, reparseTag)) return false;
  if (!IsRegularFile(attributes, reparseTag)) return Fail(ERROR_CANT_ACCESS_FILE);
  if (!GetFileAttributesExW(SystemPath(source).c_str(), GetFileExInfoStandard, &data)) {
    return FailWithLastError();
  }
  lastWrite = data.ftLastWriteTime;
  return true;
}

// What may stand at the target: nothing for a new file; for a partner, a
// file of its own name that an overwrite replaces (no folder or link, not
// read-only or hidden), or nothing when it went meanwhile. A disk that tells
// case apart, seen through a lookup that does not (Wine, a share of such a
// disk), may hold A.txt beside the partner a.txt; once the partner went, its
// name finds A.txt, which is no partner.
bool TargetCanBeWritten(const std::string& target, CopyTarget kind) {
  DWORD attributes = 0, reparseTag = 0;
  std::string name;
  if (!EntryAttributes(target, attributes, reparseTag, &name)) return true;
  if (kind == CopyTarget::New) return Fail(ERROR_FILE_EXISTS);
  if (name != target.substr(target.rfind('\\') + 1)) return Fail(ERROR_FILE_NOT_FOUND);
  constexpr DWORD refused = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
  return (IsRegularFile(attributes, reparseTag) && (attributes & refused) == 0) ||
         Fail(ERROR_ACCESS_DENIED);
}

// A name beside the target, made from the target's own name so that the next
// copy of the same file finds what a killed process left; the default rules
// exclude it (~$ and .tmp), so a leftover is never listed.
std::string TemporaryPath(const std::string& target) {
  constexpr size_t nameMaximum = 255;  // UTF-16 units, never more than UTF-8 bytes
  constexpr std::string_view prefix = "~$twinfold-";
  constexpr std::string_view suffix = ".tmp";
  const size_t cut = target.rfind('\\') + 1;
  std::string name = target.substr(cut);
  size_t room = nameMaximum - prefix.size() - suffix.size();
  if (name.size() > room) {
    // Cut at the start of a character, never inside one.
    while (room > 0 && (static_cast<unsigned char>(name[room]) & 0xC0) == 0x80) --room;
    name.resize(room);
  }
  return target.substr(0, cut) + std::string(prefix) + name + std::string(suffix);
}

void RemoveTemporary(const std::string& temporary) {
  const std::wstring path = SystemPath(temporary);
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path.c_str());
}

DWORD CALLBACK OnCopyProgress(LARGE_INTEGER total, LARGE_INTEGER copied, LARGE_INTEGER,
                              LARGE_INTEGER, DWORD, DWORD, HANDLE, HANDLE, LPVOID data) {
  if (Interrupted()) return PROGRESS_CANCEL;
  const auto& progress = *static_cast<const CopyProgress*>(data);
  if (progress) {
    progress(static_cast<uint64_t>(copied.QuadPart), static_cast<uint64_t>(total.QuadPart));
  }
  return PROGRESS_CONTINUE;
}

// A rename may give the file the time of the rename on some stick file
// systems: the source's time is set on the final name again.
bool SetLastWrite(const std::string& path, const FILETIME& lastWrite) {
  HANDLE file = CreateFileW(SystemPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FailWithLastError();
  bool set = SetFileTime(file, nullptr, nullptr, &lastWrite) || FailWithLastError();
  CloseHandle(file);
  return set;
}

}  // namespace

bool CreateTargetFolders(const TreePath& target) {
  // A root gone or changed gets no folder; the copy then fails on the root.
  return HoldFileFolder(target, true) != FolderHold::Refused;
}

bool CopyFileFailSafe(const TreePath& sourcePath, const TreePath& targetPath, CopyTarget kind,
                      const CopyProgress& progress) {
  const std::string source = FullPath(sourcePath);
  const std::string target = FullPath(targetPath);
  FILETIME lastWrite{};
  if (!IsReachable(sourcePath) || !IsReachable(targetPath) ||
      !SourceIsRegularFile(source, lastWrite) || !TargetCanBeWritten(target, kind)) {
    return false;
  }
  constexpr DWORD allowDecryptedDestination = 8;
  const std::string temporary = TemporaryPath(target);
  // What a killed copy of the same file left goes first; a folder or link of
  // that name is no leftover and stays, and the copy then fails on it.
  DWORD leftover = 0, leftoverTag = 0;
  if (EntryAttributes(temporary, leftover, leftoverTag) && IsRegularFile(leftover, leftoverTag)) {
    RemoveTemporary(temporary);
  }
  // A new file's name that came meanwhile is kept: the rename then fails.
  const DWORD replace = kind == CopyTarget::Partner ? MOVEFILE_REPLACE_EXISTING : 0;
  if (!CopyFileExW(SystemPath(source).c_str(), SystemPath(temporary).c_str(), OnCopyProgress,
                   const_cast<CopyProgress*>(&progress), nullptr,
                   allowDecryptedDestination | COPY_FILE_FAIL_IF_EXISTS) ||
      !MoveFileExW(SystemPath(temporary).c_str(), SystemPath(target).c_str(), replace)) {
    FailWithLastError();
    RemoveTemporary(temporary);
    return false;
  }
  return SetLastWrite(target, lastWrite);
}
