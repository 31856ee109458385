#include <windows.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "platform/copy.h"
#include "platform/copy_room.h"
#include "platform/errors_win32.h"
#include "platform/files_win32.h"
#include "platform/interrupt.h"
#include "platform/temporary_name.h"
#include "platform/tree_failures.h"
#include "platform/tree_folder_win32.h"
#include "platform/wide_win32.h"

namespace {

// A FILETIME counts 100 ns; FAT keeps a last-write time in 2-second steps.
constexpr ULONGLONG timeTolerance = 2 * 10000000;
constexpr ULONGLONG farFromNow = 60 * 10000000ULL;

// No second try mends a full or write-protected disk, a file too large for
// it, a name too long for it, nor a copy cancelled.
bool CannotBeMended(DWORD code) {
  switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
    case ERROR_REQUEST_ABORTED:
      return true;
    default:
      return false;
  }
}

const CopyOutcome copied;

// A step of the copy that failed with the code: whether a second try could
// mend it is told by the code.
CopyOutcome Failure(DWORD code) {
  return {CannotBeMended(code) ? CopyResult::FailedForGood : CopyResult::Failed,
          SystemFailure(code)};
}

CopyOutcome LastFailure() {
  return Failure(GetLastError());
}

CopyOutcome Failure(Status status) {
  return {CopyResult::Failed, std::move(status)};
}

// Nothing mends a copy the user interrupted.
CopyOutcome Interruption() {
  return {CopyResult::FailedForGood, CopyInterruptedFailure()};
}

bool Done(const CopyOutcome& outcome) {
  return outcome.result == CopyResult::Copied;
}

// The folders the batch named copies in, flushed when it is done.
std::set<std::string>& FoldersToFlush() {
  static std::set<std::string> folders;
  return folders;
}

// What a copy needs to know of its target's disk, asked once a pair root and
// a batch (no folder below a root leads to another disk: links are refused
// on the path). On a network disk each question is a round trip.
struct TargetDisk {
  bool roomKnown = false;
  // Counted down by what the copies write and asked again before a copy
  // that the count says cannot fit, so another program's writes are met too.
  uint64_t free = 0;
  // Whether a rename keeps the last-write time, seen at the first copy
  // named there; some stick file systems set it anew.
  bool timeAsked = false;
  bool renameKeepsTime = false;
};

std::map<std::string, TargetDisk>& TargetDisks() {
  static std::map<std::string, TargetDisk> disks;
  return disks;
}

// The root is still the folder the scan found, and no folder below it on the
// path to the file is a link.
CopyOutcome Reach(const TreePath& file) {
  FolderHold hold = FolderHold::Refused;
  Status held = HoldFileFolder(file, false, hold);
  return held.ok() ? copied : Failure(held);
}

bool IsRegularFile(DWORD attributes, DWORD reparseTag) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && !IsLink(attributes, reparseTag);
}

uint64_t SizeOf(const WIN32_FILE_ATTRIBUTE_DATA& data) {
  return static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

Status NoRegularFileIn(DWORD attributes) {
  return NoRegularFileFailure((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? NoRegularFile::Folder
                                                                           : NoRegularFile::Link);
}

CopyOutcome SourceIsRegularFile(const std::string& source, WIN32_FILE_ATTRIBUTE_DATA& data) {
  DWORD attributes = 0, reparseTag = 0;
  if (Status found = EntryAttributes(source, attributes, reparseTag); !found.ok()) {
    return Failure(found);
  }
  if (!IsRegularFile(attributes, reparseTag)) return Failure(NoRegularFileIn(attributes));
  if (!GetFileAttributesExW(SystemPath(source).c_str(), GetFileExInfoStandard, &data)) {
    return LastFailure();
  }
  return copied;
}

// What may stand at the target: nothing for a new file; for a partner, a
// file of its own name that an overwrite replaces (no folder or link, not
// read-only or hidden), or nothing when it went meanwhile. A disk that tells
// case apart, seen through a lookup that does not (Wine, a share of such a
// disk), may hold A.txt beside the partner a.txt; once the partner went, its
// name finds A.txt, which is no partner. size gets the partner's length.
CopyOutcome TargetCanBeWritten(const std::string& target, CopyTarget kind, uint64_t& size) {
  size = 0;
  DWORD attributes = 0, reparseTag = 0;
  std::string name;
  if (!EntryAttributes(target, attributes, reparseTag, &name).ok()) return copied;
  if (kind == CopyTarget::New) return Failure(ERROR_FILE_EXISTS);
  if (name != target.substr(target.rfind('\\') + 1)) return Failure(ERROR_FILE_NOT_FOUND);
  if (!IsRegularFile(attributes, reparseTag)) return Failure(NoRegularFileIn(attributes));
  constexpr DWORD refused = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
  if ((attributes & refused) != 0) return Failure(ERROR_ACCESS_DENIED);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (GetFileAttributesExW(SystemPath(target).c_str(), GetFileExInfoStandard, &data)) {
    size = SizeOf(data);
  }
  return copied;
}

std::string FolderOf(const std::string& path) {
  return path.substr(0, path.rfind('\\') + 1);
}

void AskRoom(const std::string& target, TargetDisk& disk) {
  ULARGE_INTEGER free{};
  disk.roomKnown =
      GetDiskFreeSpaceExW(SystemPath(FolderOf(target)).c_str(), &free, nullptr, nullptr) != 0;
  disk.free = free.QuadPart;
}

// The copy must fit in the room free on its target's disk.
CopyOutcome HasRoom(const std::string& target, TargetDisk& disk, uint64_t size,
                    uint64_t partnerSize) {
  const int64_t needed = RoomNeeded(size, partnerSize, 1);
  if (needed <= 0) return copied;
  if (!disk.roomKnown || static_cast<uint64_t>(needed) > disk.free) AskRoom(target, disk);
  if (!disk.roomKnown || static_cast<uint64_t>(needed) <= disk.free) return copied;
  return {CopyResult::FailedForGood, NoRoomFailure(static_cast<uint64_t>(needed), disk.free)};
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

// The temporary's contents, length and times onto the device. A read-only
// copy takes no handle that may flush it: its attribute is set aside
// meanwhile.
CopyOutcome FlushTemporary(const std::string& temporary) {
  const std::wstring path = SystemPath(temporary);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  const bool readOnly =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (readOnly && !SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
    return LastFailure();
  }
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  CopyOutcome flushed =
      file != INVALID_HANDLE_VALUE && FlushFileBuffers(file) ? copied : LastFailure();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (readOnly && !SetFileAttributesW(path.c_str(), attributes) && Done(flushed)) {
    flushed = LastFailure();
  }
  return flushed;
}

ULONGLONG TimeValue(const FILETIME& time) {
  return static_cast<ULONGLONG>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

bool NearlySame(const FILETIME& a, const FILETIME& b, ULONGLONG tolerance = timeTolerance) {
  const ULONGLONG one = TimeValue(a), other = TimeValue(b);
  return (one > other ? one - other : other - one) < tolerance;
}

// The source's times on the final name, where a rename may have set them
// anew on some stick file systems: both of them, since a change of the
// last-write time alone is not taken everywhere (fusefat under Wine), and
// the last-write time read back to be sure.
CopyOutcome SetTimes(const std::string& path, const WIN32_FILE_ATTRIBUTE_DATA& source) {
  HANDLE file = CreateFileW(SystemPath(path).c_str(), FILE_WRITE_ATTRIBUTES | FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastFailure();
  FILETIME written{};
  CopyOutcome set = SetFileTime(file, nullptr, &source.ftLastAccessTime, &source.ftLastWriteTime) &&
                            GetFileTime(file, nullptr, nullptr, &written)
                        ? copied
                        : LastFailure();
  CloseHandle(file);
  if (!Done(set) || NearlySame(written, source.ftLastWriteTime)) return set;
  return Failure(TimeNotSetFailure());
}

// The times are set on the final name where the disk's renames set them
// anew; whether they do is seen at the first copy named on it whose time is
// far from now, which a time set anew cannot be taken for.
CopyOutcome KeepTimes(const std::string& path, const WIN32_FILE_ATTRIBUTE_DATA& source,
                      TargetDisk& disk) {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  if (!disk.timeAsked && !NearlySame(now, source.ftLastWriteTime, farFromNow)) {
    WIN32_FILE_ATTRIBUTE_DATA named{};
    if (!GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &named)) {
      return LastFailure();
    }
    disk.timeAsked = true;
    disk.renameKeepsTime = NearlySame(named.ftLastWriteTime, source.ftLastWriteTime);
  }
  return disk.timeAsked && disk.renameKeepsTime ? copied : SetTimes(path, source);
}

}  // namespace

Status CreateTargetFolders(const TreePath& target) {
  // A root gone or changed gets no folder; the copy then fails on the root.
  FolderHold hold = FolderHold::Refused;
  Status held = HoldFileFolder(target, true, hold);
  return hold == FolderHold::Refused ? held : Status();
}

CopyOutcome CopyFileFailSafe(const TreePath& sourcePath, const TreePath& targetPath,
                             CopyTarget kind, const CopyProgress& progress) {
  const std::string source = FullPath(sourcePath);
  const std::string target = FullPath(targetPath);
  if (Interrupted()) return Interruption();
  WIN32_FILE_ATTRIBUTE_DATA sourceData{};
  uint64_t partnerSize = 0;
  TargetDisk& disk = TargetDisks()[targetPath.root];
  CopyOutcome checked = Reach(sourcePath);
  if (Done(checked)) checked = Reach(targetPath);
  if (Done(checked)) checked = SourceIsRegularFile(source, sourceData);
  if (Done(checked)) checked = TargetCanBeWritten(target, kind, partnerSize);
  if (Done(checked)) checked = HasRoom(target, disk, SizeOf(sourceData), partnerSize);
  if (!Done(checked)) return checked;
  constexpr DWORD allowDecryptedDestination = 8;
  const std::string folder = FolderOf(target);
  const std::string temporary = folder + TemporaryName(target.substr(folder.size()));
  // What a killed copy of the same file left goes first; a folder or link of
  // that name is no leftover and stays, and the copy then fails on it.
  DWORD leftover = 0, leftoverTag = 0;
  if (EntryAttributes(temporary, leftover, leftoverTag).ok() &&
      IsRegularFile(leftover, leftoverTag)) {
    RemoveTemporary(temporary);
  }
  // A new file's name that came meanwhile is kept: the rename then fails.
  const DWORD replace = kind == CopyTarget::Partner ? MOVEFILE_REPLACE_EXISTING : 0;
  if (!CopyFileExW(SystemPath(source).c_str(), SystemPath(temporary).c_str(), OnCopyProgress,
                   const_cast<CopyProgress*>(&progress), nullptr,
                   allowDecryptedDestination | COPY_FILE_FAIL_IF_EXISTS)) {
    // A cancelled copy is the interruption's.
    CopyOutcome failed = Interrupted() ? Interruption() : LastFailure();
    RemoveTemporary(temporary);
    return failed;
  }
  // Its contents on the device before it has the target's name.
  CopyOutcome named = FlushTemporary(temporary);
  if (Done(named) &&
      !MoveFileExW(SystemPath(temporary).c_str(), SystemPath(target).c_str(), replace)) {
    named = LastFailure();
  }
  if (!Done(named)) {
    RemoveTemporary(temporary);
    return named;
  }
  FoldersToFlush().insert(folder);
  const int64_t written = RoomNeeded(SizeOf(sourceData), partnerSize, 1);
  disk.free -= std::min<uint64_t>(disk.free, written > 0 ? static_cast<uint64_t>(written) : 0);
  return KeepTimes(target, sourceData, disk);
}

bool WaitingCopiesAreMany() {
  return false;
}

std::vector<UnnamedCopy> FailedWaitingCopies() {
  return {};
}

std::vector<UnnamedCopy> NameWaitingCopies() {
  return {};
}

std::vector<UnnamedCopy> DropWaitingCopies() {
  return {};
}

Status FlushCopies() {
  // The names and times of the copies: a folder's handle flushes its entries
  // where the file system takes one; where it does not, there is nothing
  // more to ask of it.
  for (const std::string& folder : FoldersToFlush()) {
    HANDLE handle = CreateFileW(SystemPath(folder).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) continue;
    FlushFileBuffers(handle);
    CloseHandle(handle);
  }
  FoldersToFlush().clear();
  // A drive may hold another disk after the batch.
  TargetDisks().clear();
  return {};
}
