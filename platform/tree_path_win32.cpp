#include "platform/tree_path_win32.h"

#include <cstring>

#include "platform/wide_win32.h"

namespace {

// The high bit of the volume marks the older form as taken: its serial is 32
// bits, so the two forms never give one identity for two volumes.
constexpr uint64_t indexForm = uint64_t{1} << 63;

bool IdentityById(HANDLE handle, FolderIdentity& identity) {
  FILE_ID_INFO id{};
  if (!GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) return false;
  static_assert(sizeof id.FileId.Identifier == 2 * sizeof(uint64_t));
  uint64_t halves[2] = {};
  std::memcpy(halves, id.FileId.Identifier, sizeof halves);
  identity =
      FolderIdentity{.volume = id.VolumeSerialNumber, .fileHigh = halves[1], .file = halves[0]};
  // Nothing names a volume and file by zeros; such an answer is no answer.
  return identity != FolderIdentity{};
}

}  // namespace

FolderIdentity IdentityOfHandle(HANDLE handle) {
  FolderIdentity identity;
  if (IdentityById(handle, identity)) return identity;
  // Older systems and some file systems refuse the 128-bit form.
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) return {};
  return FolderIdentity{
      .volume = indexForm | information.dwVolumeSerialNumber,
      .file = static_cast<uint64_t>(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
}

FolderIdentity IdentityOfFolder(HANDLE handle) {
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) ||
      (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return {};
  }
  return IdentityOfHandle(handle);
}

HANDLE OpenFolderToIdentify(const std::wstring& path) {
  // Backup semantics open a folder; the root itself may be reached through a link.
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

FolderIdentity IdentifyFolder(const std::string& folder) {
  HANDLE handle = OpenFolderToIdentify(SystemPath(folder));
  if (handle == INVALID_HANDLE_VALUE) return {};
  FolderIdentity identity = IdentityOfFolder(handle);
  CloseHandle(handle);
  return identity;
}
