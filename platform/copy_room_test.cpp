/*
 * Runs tables of sizes through the room arithmetic and the failure text, which need no disk,
 * pinning the rounding at block and unit edges.
 */
#include "platform/copy_room.h"

#include <gtest/gtest.h>

namespace {

TEST(RoomNeeded, TheFileLessItsPartnerInWholeBlocks) {
  // 5000 and 4097 both round up to 8192, so nothing more is needed; 100 over 9000 gives 4096 -
  // 12288 = -8192. A block of 0 counts as 1.
  const struct {
    uint64_t size, partner, block;
    int64_t needed;
  } cases[] = {
      {0, 0, 4096, 0},
      {1, 0, 4096, 4096},
      {4096, 0, 4096, 4096},
      {4097, 0, 4096, 8192},
      {5000, 4097, 4096, 0},
      {5000, 100, 4096, 4096},
      {100, 9000, 4096, -8192},
      {10, 3, 0, 7},
      {10, 3, 1, 7},
      {uint64_t{5} << 30, uint64_t{1} << 30, 32768, int64_t{4} << 30},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoomNeeded(c.size, c.partner, c.block), c.needed)
        << c.size << " " << c.partner << " " << c.block;
  }
}

TEST(NoRoomFailure, SaysWhatIsNeededAndWhatIsFree) {
  const std::string start = "Not enough free space on the disk: the copy needs ";
  // One byte past 139 MB leaves a remainder after 1390 tenths, so the need reads 139.1.
  const struct {
    uint64_t needed, free;
    const char* text;
  } cases[] = {
      {139 * 1048576 + 1, 12 * 1048576, "139.1 MB, the disk has 12.0 MB free"},
      {4096, 1, "4.0 KB, the disk has 1 byte free"},
      {1023, 0, "1023 bytes, the disk has 0 bytes free"},
      // Near each other the needed room rounds up, the free room down.
      {1048576 + 1, 1048575, "1.1 MB, the disk has 1023.9 KB free"},
      {uint64_t{3} << 40, (uint64_t{5} << 30) + 1, "3.0 TB, the disk has 5.0 GB free"},
      {uint64_t{5000} << 40, 0, "5000.0 TB, the disk has 0 bytes free"},
  };
  for (const auto& c : cases) EXPECT_EQ(NoRoomFailure(c.needed, c.free).message(), start + c.text);
}

}  // namespace
