#include "platform/unix_bits.h"

#include <gtest/gtest.h>

namespace {

TEST(KeepsNoUnixBits, StickFileSystemsInTheKernelAndThroughFuse) {
  for (const char* type : {"vfat", "exfat", "ntfs3", "fuseblk", "fuse.fusefat"}) {
    EXPECT_TRUE(KeepsNoUnixBits(type)) << type;
  }
  // FUSE file systems of other kinds keep real bits, and so do Unix ones.
  for (const char* type : {"ext4", "tmpfs", "btrfs", "fuse.sshfs", "fuse", "nfs"}) {
    EXPECT_FALSE(KeepsNoUnixBits(type)) << type;
  }
}

}  // namespace
