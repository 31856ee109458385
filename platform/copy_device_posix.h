#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "platform/copy.h"
#include "platform/copy_name_posix.h"

// What the copies of a batch know of their target disks, and the folders
// whose names must reach the devices at the batch's end.

// What a copy needs to know of its target's disk, asked once a device and a
// batch: statvfs is dear on some file systems.
struct TargetDevice {
  dev_t device = 0;
  bool known = false;
  bool readOnly = false;
  uint64_t block = 1;
  uint64_t nameMaximum = 255;
  // Counted down by what the copies write and asked again before a copy that
  // the count says cannot fit, so another program's writes are met too.
  uint64_t free = 0;
  // What the partners of waiting copies hold until those are named.
  uint64_t heldByWaiting = 0;
  NamingWays ways;
  size_t beside = 0;  // copies under way beside the batch
};

// The device of the open folder, asked when it is first met in the batch.
TargetDevice& DeviceOf(int folder, dev_t number);
// The device met in the batch, or null.
TargetDevice* FindDevice(dev_t number);

// The size in whole blocks of the device.
uint64_t InBlocks(uint64_t size, const TargetDevice& device);

// A folder whose names must reach the device when the batch flushes.
struct FlushedFolder {
  int folder = -1;  // the process's own descriptor, open for flushing
  dev_t device = 0;
  bool byFile = false;  // the folder itself is flushed, not only its file system
};

struct FoldersToFlush {
  std::vector<FlushedFolder> folders;
  std::set<std::pair<uint64_t, uint64_t>> kept;  // by file: each folder once
  std::set<dev_t> devices;                       // each file system once
};

// What the batch flushes when it ends.
FoldersToFlush& ToFlush();

// Keeps the folder for FlushCopies: on a file system flushed whole one
// folder of it, else the folder itself and those this process made above
// it, whose names stand in their parents. A folder kept already had those
// above it kept with it. The folder given may be open only as a path.
void FlushLater(int folder, Flushing flushing);

// The room a copy needs must be free on its disk: told as a failure before
// anything is written. Copied when it may go on.
CopyOutcome CheckRoom(int folder, TargetDevice& device, uint64_t size, uint64_t partnerSize);

// Whether the whole file fits in the room counted free, without what its
// partner would give back.
bool FitsWhole(const TargetDevice& device, uint64_t size);
