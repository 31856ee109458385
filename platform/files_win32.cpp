#include <windows.h>

#include <algorithm>

#include "platform/errors_win32.h"
#include "platform/files.h"
#include "platform/files_win32.h"
#include "platform/text_lines.h"
#include "platform/wide_win32.h"

namespace {

bool EndsWithBackslash(const std::string& path) {
  return !path.empty() && path.back() == '\\';
}

CivilTime LocalTimeOf(const FILETIME& written) {
  FILETIME local{};
  SYSTEMTIME civil{};
  if (!FileTimeToLocalFileTime(&written, &local) || !FileTimeToSystemTime(&local, &civil)) {
    return CivilTime{};
  }
  return InTwoSecondSteps(CivilTime{.year = civil.wYear,
                                    .month = civil.wMonth,
                                    .day = civil.wDay,
                                    .hour = civil.wHour,
                                    .minute = civil.wMinute,
                                    .second = civil.wSecond,
                                    .weekday = civil.wDayOfWeek});
}

FolderEntry EntryOf(const WIN32_FIND_DATAW& found) {
  FolderEntry entry;
  entry.name = Narrow(found.cFileName);
  entry.attributes =
      found.dwFileAttributes & (attributeHidden | attributeSystem | attributeDirectory);
  // A junction or link is never followed, so that a scan cannot loop or leave its root.
  if (IsLink(found.dwFileAttributes, found.dwReserved0)) {
    entry.attributes = (entry.attributes & ~attributeDirectory) | attributeSystem;
  }
  entry.size = static_cast<uint64_t>(found.nFileSizeHigh) << 32 | found.nFileSizeLow;
  entry.lastWrite = LocalTimeOf(found.ftLastWriteTime);
  return entry;
}

// Where the folders of a path begin: after "X:\" or after "\\server\share\".
size_t FirstFolderStart(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return path.size() > 2 && path[2] == '\\' ? 3 : 2;
  if (path.rfind("\\\\", 0) == 0) {
    size_t share = path.find('\\', 2);
    if (share == std::string::npos) return path.size();
    size_t rest = path.find('\\', share + 1);
    return rest == std::string::npos ? path.size() : rest + 1;
  }
  return !path.empty() && path[0] == '\\' ? 1 : 0;
}

HANDLE FindFirst(const std::string& pattern, WIN32_FIND_DATAW& found) {
  return FindFirstFileExW(SystemPath(pattern).c_str(), FindExInfoBasic, &found,
                          FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
}

// The bytes as UTF-8: kept when they are, read in the ANSI code page when not.
std::string AsUtf8(const std::string& bytes) {
  if (IsValidUtf8(bytes)) return bytes;
  int length =
      MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(std::max(length, 0)), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), length);
  return Narrow(wide);
}

}  // namespace

bool IsLink(DWORD attributes, DWORD reparseTag) {
  // No reparse point of Windows is without a tag; Wine lists a host's
  // symbolic link so.
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (reparseTag == IO_REPARSE_TAG_MOUNT_POINT || reparseTag == IO_REPARSE_TAG_SYMLINK ||
          reparseTag == 0);
}

Status EntryAttributes(const std::string& path, DWORD& attributes, DWORD& reparseTag,
                       std::string* name) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirst(path, found);
  if (search == INVALID_HANDLE_VALUE) return LastSystemFailure();
  FindClose(search);
  attributes = found.dwFileAttributes;
  reparseTag = found.dwReserved0;
  if (name != nullptr) *name = Narrow(found.cFileName);
  return Status();
}

Status OpenOwnFile(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                   HANDLE& file) {
  // Opened as it is, so that a link is seen instead of followed; its tag is
  // read through the handle, which needs the right to read attributes.
  access |= FILE_READ_ATTRIBUTES;
  file = CreateFileW(SystemPath(path).c_str(), access, share, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastSystemFailure();
  FILE_ATTRIBUTE_TAG_INFO tag{};
  Status own;
  if (!GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag)) {
    own = LastSystemFailure();
  } else if ((tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
             IsLink(tag.FileAttributes, tag.ReparseTag)) {
    own = SystemFailure(ERROR_CANT_ACCESS_FILE);
  }
  if (!own.ok()) {
    CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    return own;
  }
  if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return Status();
  // Any other reparse point is the file's own storage (a cloud file, say),
  // whose contents come only when it is opened the ordinary way.
  CloseHandle(file);
  file = CreateFileW(SystemPath(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
  return file == INVALID_HANDLE_VALUE ? LastSystemFailure() : Status();
}

Status OpenInFolder(HANDLE folder, const std::string& name, ACCESS_MASK access, ULONG options,
                    HANDLE& file, DWORD& error) {
  std::wstring wide = Wide(name);
  UNICODE_STRING objectName{};
  objectName.Buffer = wide.data();
  objectName.Length = static_cast<USHORT>(wide.size() * sizeof(wchar_t));
  objectName.MaximumLength = objectName.Length;
  // Without OBJ_CASE_INSENSITIVE: a folder that tells cases apart gives the
  // name itself, never a twin that differs in case.
  OBJECT_ATTRIBUTES attributes{};
  InitializeObjectAttributes(&attributes, &objectName, 0, folder, nullptr);
  IO_STATUS_BLOCK status{};
  file = INVALID_HANDLE_VALUE;
  NTSTATUS result = NtOpenFile(&file, access | SYNCHRONIZE, &attributes, &status,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT);
  error = result < 0 ? RtlNtStatusToDosError(result) : 0;
  if (error != 0) {
    file = INVALID_HANDLE_VALUE;
    return SystemFailure(error);
  }
  return Status();
}

Status ListFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirst(folder + (EndsWithBackslash(folder) ? "*" : "\\*"), found);
  if (search == INVALID_HANDLE_VALUE) {
    // A drive's root holds no "." or "..": without entries nothing matches,
    // and an existing folder that gives nothing is an empty one.
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND && IsExistingFolder(folder)) return Status();
    return SystemFailure(error);
  }
  do {
    entries.push_back(EntryOf(found));
  } while (FindNextFileW(search, &found));
  DWORD ended = GetLastError();
  FindClose(search);
  if (ended != ERROR_NO_MORE_FILES) {
    entries.clear();
    return SystemFailure(ended);
  }
  return Status();
}

bool IsExistingFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsExistingFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

Status CreateFolderPath(const std::string& path) {
  Status made = SystemFailure(ERROR_PATH_NOT_FOUND);
  for (size_t end = FirstFolderStart(path); end <= path.size(); ++end) {
    if (end < path.size() && path[end] != '\\') continue;
    std::string folder = path.substr(0, end);
    if (folder.empty() || EndsWithBackslash(folder) || IsExistingFolder(folder)) continue;
    if (!CreateDirectoryW(SystemPath(folder).c_str(), nullptr)) made = LastSystemFailure();
  }
  return IsExistingFolder(path) ? Status() : made;
}

Status ReadTextFile(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  HANDLE file = INVALID_HANDLE_VALUE;
  Status opened =
      OpenOwnFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, file);
  if (!opened.ok()) return opened;
  std::string bytes;
  char buffer[65536];
  DWORD count = 0;
  bool read = true;
  while ((read = ReadFile(file, buffer, sizeof buffer, &count, nullptr)) && count > 0) {
    bytes.append(buffer, count);
  }
  Status result = read ? Status() : LastSystemFailure();
  CloseHandle(file);
  if (read) lines = SplitTextLines(AsUtf8(bytes));
  return result;
}

Status WriteTextFile(const std::string& path, const std::vector<std::string>& lines,
                     WriteMode mode) {
  bool append = mode == WriteMode::Append;
  HANDLE file = INVALID_HANDLE_VALUE;
  Status opened = OpenOwnFile(path, append ? FILE_APPEND_DATA : GENERIC_WRITE, FILE_SHARE_READ,
                              append ? OPEN_ALWAYS : CREATE_NEW, file);
  if (!opened.ok()) return opened;
  std::string text = JoinTextLines(lines);
  size_t done = 0;
  bool written = true;
  while (written && done < text.size()) {
    DWORD count = 0;
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1 << 20));
    written = WriteFile(file, text.data() + done, chunk, &count, nullptr) && count > 0;
    done += count;
  }
  // On the device before the run is done with it: a stick may be pulled at
  // the next prompt.
  if (written && !FlushFileBuffers(file)) written = false;
  Status result = written ? Status() : LastSystemFailure();
  if (!CloseHandle(file) && result.ok()) result = LastSystemFailure();
  // A new file that could not be written whole is not left behind half done.
  if (!result.ok() && !append) DeleteFileW(SystemPath(path).c_str());
  return result;
}
