#include <sys/sysmacros.h>

#include <fstream>
#include <string>

#include "platform/mount_unix_bits.h"
#include "platform/unix_bits.h"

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
