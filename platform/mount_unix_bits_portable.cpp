#include "platform/mount_unix_bits.h"

// No table of mounts read: every file system is taken to keep its bits, and
// a copy gets its source's.
bool DeviceKeepsNoUnixBits(dev_t) {
  return false;
}
