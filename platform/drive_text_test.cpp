/*
 * Checks the translation between drive texts and host paths in both directions, and the reading of
 * mount table lines. The path tests share a small map built afresh by SampleMap, so a test can
 * change its copy without touching another's. Paths are compared as text only, and none of the
 * named folders has to exist. The mount tests feed in single lines and short lists, not the
 * running system's table.
 */
#include "platform/drive_text.h"

#include <gtest/gtest.h>

namespace {

// F lies inside C and R is the root, so that one path can match several letters and the longest
// must win. D and Z name nothing, and G is the first free letter from E on.
DriveMap SampleMap() {
  DriveMap map;
  map['C' - 'A'] = "/home/ann";
  map['E' - 'A'] = "/media/ann/STICK";
  map['F' - 'A'] = "/home/ann/work";
  map['R' - 'A'] = "/";
  return map;
}

struct TextCase {
  std::string text;
  std::string host;
};

// Both ".." in "E:\..\..\etc" find no part to take back, so the result stays below the stick. The
// byte \xe4 must come through unchanged, whatever its encoding.
TEST(HostPathOfText, MapsDriveTextsAndLeavesHostPaths) {
  const TextCase cases[] = {
      {"C:\\Docs", "/home/ann/Docs"},
      {"c:\\Docs\\Letters\\a.txt", "/home/ann/Docs/Letters/a.txt"},
      {"E:", "/media/ann/STICK"},
      {"E:\\", "/media/ann/STICK"},
      {"E:\\\\a.txt", "/media/ann/STICK/a.txt"},
      {"E:\\Docs\\", "/media/ann/STICK/Docs/"},
      {"E:Docs", "/media/ann/STICK/Docs"},
      {"E:\\Docs\\.\\x\\..\\y", "/media/ann/STICK/Docs/y"},
      {"E:\\..\\..\\etc", "/media/ann/STICK/etc"},
      {"R:\\srv\\data", "/srv/data"},
      {"R:\\", "/"},
      {"D:\\Docs", ""},
      {"Z:", ""},
      {"\\\\server\\share\\x", ""},
      {"\\Docs", ""},
      {"", ""},
      {"/srv//data/./x/../y", "/srv/data/y"},
      {"Docs\\a.txt", "Docs/a.txt"},
      {"E:\\name with blanks\\\xe4.txt", "/media/ann/STICK/name with blanks/\xe4.txt"},
  };
  DriveMap map = SampleMap();
  for (const TextCase& c : cases) EXPECT_EQ(HostPathOfText(map, c.text), c.host) << c.text;
}

TEST(HostBaseOfText, IsTheDriveFolderOrTheRoot) {
  DriveMap map = SampleMap();
  EXPECT_EQ(HostBaseOfText(map, "E:\\a\\b"), "/media/ann/STICK");
  EXPECT_EQ(HostBaseOfText(map, "/a/b"), "/");
  EXPECT_EQ(HostBaseOfText(map, "D:\\a"), "");
  EXPECT_EQ(HostBaseOfText(map, "a\\b"), "");
}

TEST(NormalHostPath, DropsDotPartsAndRepeatedSlashes) {
  EXPECT_EQ(NormalHostPath("/"), "/");
  EXPECT_EQ(NormalHostPath("//a///b/"), "/a/b/");
  // The first two ".." take back b and a; the third finds nothing left and is dropped.
  EXPECT_EQ(NormalHostPath("/a/./b/../../.."), "/");
  EXPECT_EQ(NormalHostPath("/a/b/.."), "/a");
}

struct HostCase {
  std::string host;
  std::string text;
};

// "/home/ann/workshop" begins with F's folder as text but lies beside it, so it must fall back to
// C.
TEST(DriveTextInMap, TakesTheLongestMappedFolder) {
  const HostCase cases[] = {
      {"/home/ann/Docs", "C:\\Docs"},
      {"/home/ann", "C:\\"},
      {"/home/ann/work/x/y.txt", "F:\\x\\y.txt"},
      {"/home/ann/workshop", "C:\\workshop"},
      {"/media/ann/STICK/Docs/", "E:\\Docs\\"},
      {"/media/ann/STICK", "E:\\"},
      {"/srv/data", "R:\\srv\\data"},
      {"/", "R:\\"},
  };
  DriveMap map = SampleMap();
  for (const HostCase& c : cases) EXPECT_EQ(DriveTextInMap(map, c.host), c.text) << c.host;
  // Without the root's letter nothing holds "/srv/data". "/home/an" is only the beginning of C's
  // folder, not below it.
  map['R' - 'A'].clear();
  EXPECT_EQ(DriveTextInMap(map, "/srv/data"), "");
  EXPECT_EQ(DriveTextInMap(map, "/home/an"), "");
}

TEST(MapToFreeLetter, TakesTheFirstFreeLetterFromE) {
  DriveMap map = SampleMap();
  ASSERT_TRUE(MapToFreeLetter(map, "/mnt/disk"));
  // The sample map has E and F taken, so G comes next.
  EXPECT_EQ(map['G' - 'A'], "/mnt/disk");
  EXPECT_EQ(DriveTextInMap(map, "/mnt/disk/Docs"), "G:\\Docs");
  DriveMap empty;
  ASSERT_TRUE(MapToFreeLetter(empty, "/"));
  EXPECT_EQ(empty['E' - 'A'], "/");
  // A to D are never given out, even when they are free.
  EXPECT_TRUE(empty['A' - 'A'].empty());
  DriveMap full;
  for (std::string& folder : full) folder = "/x";
  EXPECT_FALSE(MapToFreeLetter(full, "/mnt"));
}

// One mount is filled again and again on purpose, so that values left from an earlier line would
// show.
TEST(ParseMountInfoLine, TakesTheFieldsWithOctalEscapesDecoded) {
  MountInfo mount;
  ASSERT_TRUE(ParseMountInfoLine(
      "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw,errors=continue",
      mount));
  EXPECT_EQ(mount.id, 36u);
  EXPECT_EQ(mount.device, "98:0");
  EXPECT_EQ(mount.root, "/mnt1");
  EXPECT_EQ(mount.mountPoint, "/mnt/parent");
  EXPECT_EQ(mount.type, "ext3");
  ASSERT_TRUE(
      ParseMountInfoLine("48 28 0:43 / /media/stick rw,nosuid - fuse.fusefat fusefat rw", mount));
  EXPECT_EQ(mount.type, "fuse.fusefat");
  ASSERT_TRUE(ParseMountInfoLine(
      "40 22 8:17 /a\\040b /media/ann/MY\\040STICK\\011x\\134y rw,nosuid - vfat /dev/sdb1 rw",
      mount));
  EXPECT_EQ(mount.root, "/a b");
  // \134 is 64 + 24 + 4 = 92, a backslash; once decoded, it does not start another escape with the
  // y after it.
  EXPECT_EQ(mount.mountPoint, "/media/ann/MY STICK\tx\\y");
  ASSERT_TRUE(ParseMountInfoLine("1 0 0:1 / / rw - rootfs rootfs rw", mount));
  EXPECT_EQ(mount.mountPoint, "/");
  ASSERT_TRUE(ParseMountInfoLine("1 0 0:1 / /end\\04", mount));
  // Two digits are no whole escape, so the text stays as written.
  EXPECT_EQ(mount.mountPoint, "/end\\04");
  // The line before had the type rootfs; a line without the lone "-" must clear it.
  EXPECT_EQ(mount.type, "");
  EXPECT_FALSE(ParseMountInfoLine("", mount));
  EXPECT_FALSE(ParseMountInfoLine("1 0 0:1 /", mount));
  EXPECT_FALSE(ParseMountInfoLine("1 0 0:1 / relative rw", mount));
  EXPECT_FALSE(ParseMountInfoLine("1 0 0:1 relative / rw", mount));
  EXPECT_FALSE(ParseMountInfoLine("x1 0 0:1 / / rw", mount));
  // The id has only digits but is too large for 64 bits.
  EXPECT_FALSE(ParseMountInfoLine("99999999999999999999999 0 0:1 / / rw", mount));
}

TEST(MountPointOf, TakesTheLongestMountHoldingThePath) {
  const std::vector<std::string> mounts = {"/", "/media/ann/STICK", "/media", "/home"};
  EXPECT_EQ(MountPointOf(mounts, "/media/ann/STICK/Docs"), "/media/ann/STICK");
  // "STICK2" only shares its beginning with the mount "STICK", so the path belongs to "/media".
  EXPECT_EQ(MountPointOf(mounts, "/media/ann/STICK2"), "/media");
  EXPECT_EQ(MountPointOf(mounts, "/srv"), "/");
  EXPECT_EQ(MountPointOf({"/media"}, "/srv"), "");
}

}  // namespace
