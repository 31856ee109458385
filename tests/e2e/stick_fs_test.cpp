// Copies onto the file systems that sticks carry, mounted through FUSE from an
// image: the copy's last-write time must hold there, or the file shows as
// updated again on the next run.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/e2e/screens.h"

namespace e2e {
namespace {

struct StickFormat {
  const char* name;
  const char* format;  // makes the file system in the image "$1"
  const char* mount;   // mounts image "$1" on folder "$2"
  const char* tools[2];
};

// The sticks' file systems through FUSE. exfat-fuse as root takes a block
// device only, so the images are mounted through a loop device.
const StickFormat fat = {"FAT through fusefat",
                         "mkfs.vfat \"$1\"",
                         "fusefat -o rw+ \"$1\" \"$2\"",
                         {"mkfs.vfat", "fusefat"}};
const StickFormat exfat = {"exFAT through exfat-fuse",
                           "mkfs.exfat \"$1\"",
                           "d=$(losetup -f --show \"$1\") && mount.exfat-fuse \"$d\" \"$2\"",
                           {"mkfs.exfat", "mount.exfat-fuse"}};
const StickFormat ntfs = {"NTFS through ntfs-3g",
                          "mkntfs -F -Q -q \"$1\"",
                          "d=$(losetup -f --show \"$1\") && ntfs-3g \"$d\" \"$2\"",
                          {"mkntfs", "ntfs-3g"}};
const StickFormat* const stickFormats[] = {&fat, &exfat, &ntfs};

// An image of the format mounted on drive E: of the sandbox.
struct FuseStick {
  FuseStick(Sandbox& box, const StickFormat& format) : image(box.root / "stick.img") {
    folder = box.Drive('E');
    if (Shell(std::string("truncate -s 32M \"$1\" && ") + format.format, {image.string()}) != 0) {
      failure = "the image cannot be made";
    } else if (!Mount(format)) {
      failure = "the image cannot be mounted";
    }
  }
  ~FuseStick() { Unmount(); }
  bool Mount(const StickFormat& format) {
    mountCommand = format.mount;
    return Shell(mountCommand, {image.string(), folder.string()}) == 0 && IsMountPoint(folder);
  }
  void Unmount() {
    if (IsMountPoint(folder)) Shell("fusermount -u \"$1\" || umount -l \"$1\"", {folder.string()});
    // A loop device of the image goes with it.
    Shell("for d in $(losetup -j \"$1\" | cut -d: -f1); do losetup -d \"$d\"; done",
          {image.string()});
  }
  // Unmounted and mounted again: nothing is left of what the kernel cached.
  bool Remount() {
    Unmount();
    return Shell(mountCommand, {image.string(), folder.string()}) == 0 && IsMountPoint(folder);
  }
  fs::path image, folder;
  std::string mountCommand, failure;
};

bool HasTool(const char* tool) {
  return Shell("command -v \"$1\"", {tool}) == 0;
}

bool HasTools(const StickFormat& format) {
  return HasTool(format.tools[0]) && HasTool(format.tools[1]);
}

// Runs the test once for each format whose tools are here, in a sandbox of
// its own with the stick on drive E:; skipped where none can be mounted.
void OnEachStick(const std::function<void(Sandbox&, FuseStick&)>& test) {
  if (geteuid() != 0 || access("/dev/fuse", R_OK | W_OK) != 0) {
    GTEST_SKIP() << "FUSE mounts need root and /dev/fuse";
  }
  int tested = 0;
  for (const StickFormat* format : stickFormats) {
    SCOPED_TRACE(format->name);
    if (!HasTools(*format)) continue;
    Sandbox box;
    FuseStick stick(box, *format);
    ASSERT_TRUE(stick.failure.empty()) << stick.failure;
    test(box, stick);
    ++tested;
  }
  if (tested == 0) GTEST_SKIP() << "none of fusefat, exfat-fuse, ntfs-3g is installed";
}

TEST(StickFileSystems, ACopiedFileKeepsItsLastWriteTimeAndIsEqualNextRun) {
  OnEachStick([](Sandbox& box, FuseStick& stick) {
    fs::path internal = box.Drive('C') / "Docs";
    fs::path extra = stick.folder / "Docs";
    fs::create_directories(extra);
    Put(internal / "new.txt", "new on the internal disk");
    Put(internal / "sub" / "deeper.txt", "in a new folder", baseTime + 60);
    Put(internal / "updated.txt", "newer", baseTime + 86400);
    Put(extra / "updated.txt", "older");
    auto copied = e2e::Run(box, {"E:\\Docs"}, "SCM\n\n");
    EXPECT_EQ(copied.output.find("NB:"), std::string::npos) << copied.output;

    ASSERT_TRUE(stick.Remount());
    EXPECT_EQ(Modified(extra / "new.txt"), baseTime);
    EXPECT_EQ(Modified(extra / "sub" / "deeper.txt"), baseTime + 60);
    EXPECT_EQ(Modified(extra / "updated.txt"), baseTime + 86400);
    auto again = e2e::Run(box, {"E:\\Docs"}, "S\n");
    auto lines = again.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "3 equal files in both folders,"), lines.end())
        << again.output;
  });
}

TEST(StickFileSystems, FilesFromAStickWithoutUnixBitsGetTheUsualBits) {
  if (OnWine()) GTEST_SKIP() << "FUSE mounts of the POSIX host";
  // Each mount gives every file the same bits: rwx------ and rwxrwxrwx.
  mode_t mask = umask(0);
  umask(mask);
  OnEachStick([mask](Sandbox& box, FuseStick& stick) {
    fs::path internal = box.Drive('C') / "Docs";
    fs::path extra = stick.folder / "Docs";
    Put(extra / "new.txt", "new on the stick");
    Put(extra / "updated.txt", "newer", baseTime + 86400);
    Put(internal / "updated.txt", "older");
    fs::permissions(internal / "updated.txt", fs::perms(0640));
    auto copied = e2e::Run(box, {"E:\\Docs"}, "SMC\n\n");
    EXPECT_EQ(copied.output.find("NB:"), std::string::npos) << copied.output;
    EXPECT_EQ(ReadFile(internal / "updated.txt"), "newer");
    struct stat status {};
    ASSERT_EQ(stat((internal / "new.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask);
    ASSERT_EQ(stat((internal / "updated.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
  });
}

// The program's temporary has a short name of its own: a name that takes
// most of what exFAT allows is copied as it is.
TEST(StickFileSystems, ANameOf253BytesOfCjkIsCopiedOntoExFat) {
  if (geteuid() != 0 || access("/dev/fuse", R_OK | W_OK) != 0) {
    GTEST_SKIP() << "FUSE mounts need root and /dev/fuse";
  }
  if (!HasTools(exfat)) GTEST_SKIP() << "no exfat-fuse";
  Sandbox box;
  fs::path internal = box.Drive('C') / "Docs";
  FuseStick stick(box, exfat);
  ASSERT_TRUE(stick.failure.empty()) << stick.failure;
  fs::path extra = stick.folder / "Docs";
  fs::create_directories(extra);
  std::string name;
  for (int i = 0; i < 83; ++i) name += "\xe6\x96\x87";  // 文
  name += ".txt";
  ASSERT_EQ(name.size(), 253u);
  Put(internal / name, "a long name", baseTime + 60);
  auto copied = e2e::Run(box, {"E:\\Docs"}, "SCM\n\n");
  EXPECT_EQ(copied.output.find("NB:"), std::string::npos) << copied.output;
  ASSERT_TRUE(stick.Remount());
  EXPECT_EQ(ReadFile(extra / name), "a long name");
  EXPECT_EQ(Modified(extra / name), baseTime + 60);
  auto again = e2e::Run(box, {"E:\\Docs"}, "S\n");
  auto lines = again.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "1 equal files in both folders,"), lines.end())
      << again.output;
}

}  // namespace
}  // namespace e2e
