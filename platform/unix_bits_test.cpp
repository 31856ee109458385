#include "platform/unix_bits.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseMountInfoType, TakesTheDeviceAndTheTypeAfterTheSeparator) {
  struct Case {
    const char* line;
    bool parsed;
    const char* device;
    const char* type;
  } cases[] = {
      {"48 28 0:43 / /media/stick rw,nosuid - fuse.fusefat fusefat rw", true, "0:43",
       "fuse.fusefat"},
      // Optional fields before the separator.
      {"29 1 8:2 / / rw,relatime shared:1 master:2 - ext4 /dev/sda2 rw", true, "8:2", "ext4"},
      {"49 28 7:0 / /mnt rw - fuseblk /dev/loop0 rw,user_id=0", true, "7:0", "fuseblk"},
      {"49 28 7:0 / /mnt rw", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    std::string device, type;
    EXPECT_EQ(ParseMountInfoType(c.line, device, type), c.parsed) << c.line;
    if (c.parsed) {
      EXPECT_EQ(device, c.device);
      EXPECT_EQ(type, c.type);
    }
  }
}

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
