#include "platform/copy_mode_posix.h"

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <sys/types.h>

#include <fstream>

#include "platform/unix_bits.h"

namespace {

constexpr mode_t permissionBits = 0777;
constexpr mode_t newFileBits = 0666;

// Looked up in the mountinfo table once a device: a batch copies from few.
bool DeviceKeepsNoUnixBits(dev_t deviceNumber) {
  static dev_t known = 0;
  static bool knownAnswer = false;
  static bool asked = false;
  if (asked && known == deviceNumber) return knownAnswer;
  std::string wanted =
      std::to_string(major(deviceNumber)) + ":" + std::to_string(minor(deviceNumber));
  bool answer = false;
  std::ifstream table("/proc/self/mountinfo");
  std::string line, device, type;
  while (std::getline(table, line)) {
    if (ParseMountInfoType(line, device, type) && device == wanted) answer = KeepsNoUnixBits(type);
  }
  asked = true;
  known = deviceNumber;
  knownAnswer = answer;
  return answer;
}

mode_t CreationMask() {
  mode_t current = umask(0);
  umask(current);
  return current;
}

}  // namespace

mode_t CopyMode(const struct stat& source, int folder, const std::string& name,
                bool replacesPartner) {
  if (!DeviceKeepsNoUnixBits(source.st_dev)) return source.st_mode & permissionBits;
  struct stat partner;
  if (replacesPartner && fstatat(folder, name.c_str(), &partner, AT_SYMLINK_NOFOLLOW) == 0) {
    return partner.st_mode & permissionBits;
  }
  static const mode_t mask = CreationMask();
  return newFileBits & ~mask;
}
