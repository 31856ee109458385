/*
 * Finds the volume that holds a folder and decides by its drive type; root is set only together
 * with a false answer.
 */
#include <windows.h>

#include <string_view>

#include "platform/recycle_bin.h"
#include "platform/wide_win32.h"

namespace {

// The root as the user knows it, without the literal form's prefix.
std::string ShownRoot(std::wstring_view root) {
  constexpr std::wstring_view share = L"\\\\?\\UNC\\";
  constexpr std::wstring_view literal = L"\\\\?\\";
  if (root.starts_with(share)) return "\\\\" + Narrow(root.substr(share.size()));
  if (root.starts_with(literal)) return Narrow(root.substr(literal.size()));
  return Narrow(root);
}

}  // namespace

bool HasRecycleBin(const std::string& folder, std::string& root) {
  const std::wstring path = SystemPath(folder);
  std::wstring volume(path.size() + 2, L'\0');
  if (!GetVolumePathNameW(path.c_str(), volume.data(), static_cast<DWORD>(volume.size()))) {
    return true;
  }
  // The buffer is larger than the answer; cutting at the first null keeps the padding out of the
  // shown root.
  volume.resize(volume.find(L'\0'));
  switch (GetDriveTypeW(volume.c_str())) {
    case DRIVE_REMOVABLE:
    case DRIVE_REMOTE:
    case DRIVE_CDROM:
    case DRIVE_RAMDISK:
    case DRIVE_UNKNOWN:
      root = ShownRoot(volume);
      return false;
    default:
      return true;
  }
}
