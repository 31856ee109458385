// windows.h first: the shell headers build on it.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>

#include "platform/files.h"
#include "platform/system_message.h"
#include "platform/text_lines.h"

namespace {

// The code of the last failed operation, taken at once: later calls may
// overwrite the thread's last error before the caller asks for the text.
DWORD lastErrorCode = 0;

bool Fail(DWORD code) {
  lastErrorCode = code;
  return false;
}

bool FailWithLastError() {
  return Fail(GetLastError());
}

bool EndsWithBackslash(const std::string& path) {
  return !path.empty() && path.back() == '\\';
}

DosTime LocalDosTime(const FILETIME& written) {
  FILETIME local{};
  SYSTEMTIME civil{};
  if (!FileTimeToLocalFileTime(&written, &local) || !FileTimeToSystemTime(&local, &civil)) {
    return DosTime{};
  }
  return DosTime{civil.wYear, civil.wMonth,  civil.wDay,
                 civil.wHour, civil.wMinute, civil.wSecond / 2 * 2};
}

// Junctions and symbolic links; other reparse points (cloud files,
// deduplicated files) are ordinary files and folders to the user.
bool IsLink(DWORD attributes, DWORD reparseTag) {
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (reparseTag == IO_REPARSE_TAG_MOUNT_POINT || reparseTag == IO_REPARSE_TAG_SYMLINK);
}

FolderEntry EntryOf(const WIN32_FIND_DATAA& found) {
  FolderEntry entry;
  entry.name = found.cFileName;
  entry.attributes =
      found.dwFileAttributes & (attributeHidden | attributeSystem | attributeDirectory);
  // A junction or link is never followed, so that a scan cannot loop or leave its root.
  if (IsLink(found.dwFileAttributes, found.dwReserved0)) {
    entry.attributes = (entry.attributes & ~attributeDirectory) | attributeSystem;
  }
  entry.size = static_cast<uint64_t>(found.nFileSizeHigh) << 32 | found.nFileSizeLow;
  entry.lastWrite = LocalDosTime(found.ftLastWriteTime);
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
  std::string stem =
      folder + (EndsWithBackslash(folder) ? "" : "\\") + "~$twinfold" + process + "-";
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

bool ListFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  std::string pattern = folder + (EndsWithBackslash(folder) ? "*.*" : "\\*.*");
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return FailWithLastError();
  do {
    entries.push_back(EntryOf(found));
  } while (FindNextFileA(search, &found));
  DWORD ended = GetLastError();
  FindClose(search);
  if (ended != ERROR_NO_MORE_FILES) {
    entries.clear();
    return Fail(ended);
  }
  return true;
}

bool IsExistingFile(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsExistingFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CrossesLink(const std::string& root, const std::string& path) {
  if (path.compare(0, root.size(), root) != 0) return false;
  for (size_t end = path.find('\\', root.size() + 1); end != std::string::npos;
       end = path.find('\\', end + 1)) {
    // The listing entry of the folder carries its reparse tag.
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(path.substr(0, end).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    if (IsLink(found.dwFileAttributes, found.dwReserved0)) return true;
  }
  return false;
}

bool CreateFolderPath(const std::string& path) {
  for (size_t end = FirstFolderStart(path); end <= path.size(); ++end) {
    if (end < path.size() && path[end] != '\\') continue;
    std::string folder = path.substr(0, end);
    if (folder.empty() || EndsWithBackslash(folder) || IsExistingFolder(folder)) continue;
    if (!CreateDirectoryA(folder.c_str(), nullptr)) FailWithLastError();
  }
  return IsExistingFolder(path);
}

bool CopyFileFailSafe(const std::string& source, const std::string& target) {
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

bool DeleteFileEntry(const std::string& path, bool recycle) {
  constexpr FILEOP_FLAGS finally = FOF_SILENT | FOF_NOCONFIRMATION | FOF_FILESONLY;
  // Asks before a drive without a Recycle Bin would delete for good.
  constexpr FILEOP_FLAGS toRecycleBin = finally | FOF_ALLOWUNDO | FOF_WANTNUKEWARNING;
  std::string source = path + '\0';  // the string's own end adds the second zero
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

std::string SystemErrorText() {
  constexpr DWORD longestMessage = 256;
  char* text = nullptr;
  // The system sizes the buffer: a fixed one would fail a longer message.
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, lastErrorCode, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return "System error " + std::to_string(lastErrorCode);
  std::string message(text, std::min(length, longestMessage));
  LocalFree(text);
  return TrimSystemMessage(message);
}

std::string DocumentsFolder() {
  char folder[MAX_PATH + 1] = {};
  if (!SHGetSpecialFolderPathA(nullptr, folder, CSIDL_PERSONAL, FALSE)) return {};
  return folder;
}

bool ReadTextFile(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FailWithLastError();
  std::string bytes;
  char buffer[65536];
  DWORD count = 0;
  bool read = true;
  while ((read = ReadFile(file, buffer, sizeof buffer, &count, nullptr)) && count > 0) {
    bytes.append(buffer, count);
  }
  if (!read) FailWithLastError();
  CloseHandle(file);
  if (read) lines = SplitTextLines(bytes);
  return read;
}

bool WriteTextFile(const std::string& path, const std::vector<std::string>& lines, WriteMode mode) {
  bool append = mode == WriteMode::Append;
  HANDLE file =
      CreateFileA(path.c_str(), append ? FILE_APPEND_DATA : GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                  append ? OPEN_ALWAYS : CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FailWithLastError();
  std::string text = JoinTextLines(lines);
  size_t done = 0;
  bool written = true;
  while (written && done < text.size()) {
    DWORD count = 0;
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1 << 20));
    written = WriteFile(file, text.data() + done, chunk, &count, nullptr) && count > 0;
    done += count;
  }
  if (!written) FailWithLastError();
  if (!CloseHandle(file) && written) written = FailWithLastError();
  // A new file that could not be written whole is not left behind half done.
  if (!written && !append) DeleteFileA(path.c_str());
  return written;
}
