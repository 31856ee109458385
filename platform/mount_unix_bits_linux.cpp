#include <sys/sysmacros.h>

#include <string>

#include "platform/mount_unix_bits.h"
#include "platform/mounts.h"
#include "platform/unix_bits.h"

// Looked up in the table of mounts once a device: a batch copies from few.
bool DeviceKeepsNoUnixBits(dev_t deviceNumber) {
  static dev_t known = 0;
  static bool knownAnswer = false;
  static bool asked = false;
  if (asked && known == deviceNumber) return knownAnswer;
  const std::string wanted =
      std::to_string(major(deviceNumber)) + ":" + std::to_string(minor(deviceNumber));
  bool answer = false;
  for (const MountInfo& mount : ReadMountTable()) {
    if (mount.device == wanted) answer = KeepsNoUnixBits(mount.type);
  }
  asked = true;
  known = deviceNumber;
  knownAnswer = answer;
  return answer;
}
