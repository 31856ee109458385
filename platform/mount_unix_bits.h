#pragma once

#include <sys/types.h>

// True when the file system of the device keeps no Unix permission bits of
// its own (unix_bits.h), as the system's table of mounts tells.
bool DeviceKeepsNoUnixBits(dev_t deviceNumber);
