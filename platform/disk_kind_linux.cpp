#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "platform/disk_kind.h"

bool FileSystemKind(int folder, int64_t& kind) {
  struct statfs system;
  if (fstatfs(folder, &system) != 0) return false;
  kind = static_cast<int64_t>(system.f_type);
  return true;
}

Flushing FlushingOf(const TargetFolderFacts& facts) {
  if (!facts.known) return Flushing::ByFile;
  switch (facts.fileSystem) {
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
      return Flushing::None;
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0xF2F52010:  // f2fs
      return Flushing::ByFileSystem;
    default:
      return Flushing::ByFile;
  }
}

// A stick's file system through FUSE (fuseblk) has its block device's
// number; there the daemon's flush of each file holds up every other call,
// and copies at once were slower than one after the other.
bool AnswersSlowly(const TargetFolderFacts& facts) {
  if (!facts.known) return false;
  switch (facts.fileSystem) {
    case 0x65735546:  // FUSE
      return major(static_cast<dev_t>(facts.identity.volume)) == 0;
    case 0x6969:      // NFS
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x517B:      // SMB
    case 0x01021997:  // 9p
    case 0x00C36400:  // Ceph
      return true;
    default:
      return false;
  }
}

bool FlushFileSystem(int descriptor) {
  return syncfs(descriptor) == 0;
}
