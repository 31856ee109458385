/*
 * Keeps, for the length of a batch, the free room of each device met and the folders to flush at
 * its end. Room is asked of the system when a device is first met and again only when a file seems
 * not to fit, so a refusal rests on a fresh figure. FlushLater gathers open folders; FlushCopies
 * flushes and closes them, then forgets folders and devices alike.
 */
#include "platform/copy_device_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <vector>

#include "platform/copy.h"
#include "platform/copy_room.h"
#include "platform/disk_kind.h"
#include "platform/errors_posix.h"
#include "platform/path_only.h"
#include "platform/tree_folder_posix.h"
#include "platform/tree_path_posix.h"

namespace {

std::vector<TargetDevice>& Devices() {
  static std::vector<TargetDevice> devices;
  return devices;
}

void AskRoom(int folder, TargetDevice& device) {
  struct statvfs status;
  device.known = fstatvfs(folder, &status) == 0;
  if (!device.known) return;
  device.readOnly = (status.f_flag & ST_RDONLY) != 0;
  device.block = std::max<uint64_t>(status.f_frsize, 1);
  device.nameMaximum = status.f_namemax;
  // Blocks kept for the superuser are free to this process when it is one.
  const uint64_t blocks = geteuid() == 0 ? status.f_bfree : status.f_bavail;
  device.free = blocks * device.block;
}

}  // namespace

// The reference holds only until another device is added or FlushCopies clears the list, since the
// devices lie in a vector.
TargetDevice& DeviceOf(int folder, dev_t number) {
  for (TargetDevice& device : Devices()) {
    if (device.device == number) return device;
  }
  TargetDevice& device = Devices().emplace_back();
  device.device = number;
  AskRoom(folder, device);
  return device;
}

uint64_t InBlocks(uint64_t size, const TargetDevice& device) {
  return static_cast<uint64_t>(RoomNeeded(size, 0, device.block));
}

FoldersToFlush& ToFlush() {
  static FoldersToFlush toFlush;
  return toFlush;
}

// By file, each folder is kept once, and the walk goes on to the parent while a folder was made
// here, because a new folder's name is an entry of its parent. Otherwise one folder per device is
// enough.
void FlushLater(int folder, Flushing flushing) {
  if (flushing == Flushing::None) return;
  const bool byFile = flushing == Flushing::ByFile;
  FoldersToFlush& toFlush = ToFlush();
  int at = folder;
  while (at >= 0) {
    const FolderIdentity identity = IdentityOfOpen(at);
    const dev_t device = static_cast<dev_t>(identity.volume);
    const bool keep = identity != FolderIdentity{} &&
                      (byFile ? toFlush.kept.emplace(identity.volume, identity.file).second
                              : !toFlush.devices.contains(device));
    int parent = -1;
    if (keep) {
      // A separate descriptor, open for reading, which the list owns until FlushCopies closes it.
      int flushable = openat(at, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (flushable >= 0) {
        toFlush.devices.insert(device);
        toFlush.folders.push_back({flushable, device, byFile});
      }
      TargetFolderFacts facts;
      if (byFile && FactsOfFolder(at, facts).ok() && facts.madeHere) {
        parent = openat(at, "..", pathOnlyFlag | O_DIRECTORY | O_CLOEXEC);
      }
    }
    // The first descriptor belongs to the caller; only parents opened by this loop are closed.
    if (at != folder) close(at);
    at = parent;
  }
}

TargetDevice* FindDevice(dev_t number) {
  for (TargetDevice& device : Devices()) {
    if (device.device == number) return &device;
  }
  return nullptr;
}

CopyOutcome CheckRoom(int folder, TargetDevice& device, uint64_t size, uint64_t partnerSize) {
  int64_t needed = RoomNeeded(size, partnerSize, device.block);
  // needed is signed and must be tested before the cast, which would turn a negative value into a
  // huge one.
  if (!device.known || needed <= 0 || static_cast<uint64_t>(needed) <= device.free) return copied;
  AskRoom(folder, device);
  if (!device.known || static_cast<uint64_t>(needed) <= device.free) return copied;
  // Copies waiting or beside the batch may give room back when they are done.
  if (static_cast<uint64_t>(needed) <= device.free + device.heldByWaiting || device.beside > 0) {
    return {CopyResult::NeedsWaitingNamed, {}};
  }
  return {CopyResult::FailedForGood, NoRoomFailure(static_cast<uint64_t>(needed), device.free)};
}

// Counts no room that a partner would give back, and trusts the remembered figure without asking
// again.
bool FitsWhole(const TargetDevice& device, uint64_t size) {
  return !device.known || InBlocks(size, device) <= device.free;
}

// Goes on after a failure, so that the other folders are still flushed and closed; the first error
// is the one returned.
Status FlushCopies() {
  int failure = 0;
  std::set<dev_t> flushed;
  for (const FlushedFolder& folder : ToFlush().folders) {
    // A file system that cannot flush a folder has nothing of it to flush.
    if (folder.byFile && fsync(folder.folder) != 0 && errno != EINVAL && errno != EOPNOTSUPP &&
        failure == 0) {
      failure = errno;
    }
    // The first folder listed for a device serves to flush the whole device, once.
    if (flushed.insert(folder.device).second && !FlushFileSystem(folder.folder) && failure == 0) {
      failure = errno;
    }
    close(folder.folder);
  }
  ToFlush() = {};
  // A device may hold another file system after the batch.
  Devices().clear();
  return failure == 0 ? Status() : SystemFailure(failure);
}
