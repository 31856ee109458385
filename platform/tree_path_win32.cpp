#include "platform/tree_path_win32.h"

#include "platform/errors_win32.h"
#include "platform/wide_win32.h"

FolderIdentity IdentityOfFolder(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) {
    FailWithLastError();
    return {};
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    Fail(ERROR_DIRECTORY);
    return {};
  }
  uint64_t file =
      static_cast<uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
  // The volume serial is 32 bits; the high bit marks an identity as taken.
  return FolderIdentity{.volume = uint64_t{1} << 63 | information.dwVolumeSerialNumber,
                        .file = file};
}

FolderIdentity IdentifyFolder(const std::string& folder) {
  // Backup semantics open a folder; the root itself may be reached through a link.
  HANDLE handle = CreateFileW(SystemPath(folder).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    FailWithLastError();
    return {};
  }
  FolderIdentity identity = IdentityOfFolder(handle);
  CloseHandle(handle);
  return identity;
}
