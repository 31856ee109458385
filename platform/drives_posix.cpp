/*
 * Translates between drive texts and host paths through a map from letters to folders, which the
 * first lookup reads from the environment and the process then keeps. The map exists twice: with
 * the folders as the variables spell them, which the lookups from text use, and with links
 * resolved, which the lookups from host paths fall back to. An argument outside the mapped folders
 * adds its mount point to both, so later lookups in either direction know the new letter.
 */
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/drive_text.h"
#include "platform/drives_posix.h"
#include "platform/errors_posix.h"
#include "platform/mounts.h"

namespace {

struct Drives {
  DriveMap asWritten;  // the folders as the environment names them
  DriveMap real;       // the same with every link resolved
};

std::string WorkingFolder() {
  char buffer[PATH_MAX];
  // A working folder that was removed or whose path is too long falls back to the root, so the
  // joined path is still absolute.
  if (getcwd(buffer, sizeof buffer) == nullptr) return "/";
  return buffer;
}

// Absolute and normal, without a trailing slash but for "/" itself.
std::string FolderOf(const std::string& path) {
  std::string folder = NormalHostPath(path[0] == '/' ? path : WorkingFolder() + "/" + path);
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string RealFolder(const std::string& folder) {
  char buffer[PATH_MAX];
  // A path that cannot be resolved, such as a missing one, comes back as given.
  if (realpath(folder.c_str(), buffer) == nullptr) return folder;
  return buffer;
}

Drives ReadDrives() {
  Drives drives;
  for (size_t i = 0; i < drives.asWritten.size(); ++i) {
    // Index 19 gives TWINFOLD_DRIVE_T.
    std::string name = std::string("TWINFOLD_DRIVE_") + static_cast<char>('A' + i);
    const char* value = std::getenv(name.c_str());
    if (value == nullptr || *value == '\0') continue;
    drives.asWritten[i] = FolderOf(value);
  }
  std::string& driveC = drives.asWritten['C' - 'A'];
  const char* home = std::getenv("HOME");
  // HOME serves as drive C only when no variable has set that letter.
  if (driveC.empty() && home != nullptr && *home != '\0') driveC = FolderOf(home);
  for (size_t i = 0; i < drives.asWritten.size(); ++i) {
    if (!drives.asWritten[i].empty()) drives.real[i] = RealFolder(drives.asWritten[i]);
  }
  return drives;
}

// Changes to the environment after the first call have no effect.
Drives& TheDrives() {
  static Drives drives = ReadDrives();
  return drives;
}

std::vector<std::string> MountPoints() {
  std::vector<std::string> mountPoints;
  for (const MountInfo& mount : ReadMountTable()) mountPoints.push_back(mount.mountPoint);
  if (mountPoints.empty()) mountPoints.push_back("/");
  return mountPoints;
}

}  // namespace

std::string DriveFolder(char letter) {
  return TheDrives().asWritten[static_cast<size_t>(letter - 'A')];
}

std::string HostPath(const std::string& text) {
  return HostPathOfText(TheDrives().asWritten, text);
}

Status HostPathOrFail(const std::string& text, std::string& host) {
  host = HostPath(text);
  return host.empty() ? SystemFailure(ENOENT) : Status();
}

std::string HostBase(const std::string& text) {
  return HostBaseOfText(TheDrives().asWritten, text);
}

std::string DriveTextOfHostPath(const std::string& hostPath) {
  Drives& drives = TheDrives();
  std::string text = DriveTextInMap(drives.asWritten, hostPath);
  if (!text.empty()) return text;
  std::string real = RealFolder(hostPath);
  // realpath drops a trailing slash; it is put back unless the result already ends in one, as "/"
  // does.
  if (!hostPath.empty() && hostPath.back() == '/' && real.back() != '/') real += '/';
  return DriveTextInMap(drives.real, real);
}

std::string DriveTextOfArgument(const std::string& hostPath) {
  std::string text = DriveTextOfHostPath(hostPath);
  if (!text.empty()) return text;
  Drives& drives = TheDrives();
  std::string real = RealFolder(hostPath);
  if (!hostPath.empty() && hostPath.back() == '/' && real.back() != '/') real += '/';
  std::string mountPoint = MountPointOf(MountPoints(), real);
  if (mountPoint.empty() || !MapToFreeLetter(drives.real, mountPoint)) return hostPath;
  // Both maps have the same letters taken, so the mount point gets the same letter in each.
  MapToFreeLetter(drives.asWritten, mountPoint);
  return DriveTextInMap(drives.real, real);
}
