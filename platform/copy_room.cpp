#include "platform/copy_room.h"

#include <algorithm>

namespace {

uint64_t InBlocks(uint64_t size, uint64_t blockSize) {
  return (size / blockSize + (size % blockSize != 0 ? 1 : 0)) * blockSize;
}

// One decimal in the largest unit of 1024 that is at least 1; rounded up
// for what is needed, down for what is free, so the two never read alike.
std::string RoomText(uint64_t bytes, bool roundUp) {
  constexpr const char* units[] = {"bytes", "KB", "MB", "GB", "TB"};
  // Past the largest unit the figure only grows.
  size_t unit = 0;
  uint64_t scale = 1;
  while (unit + 1 < std::size(units) && bytes / scale >= 1024) {
    scale *= 1024;
    ++unit;
  }
  if (unit == 0) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  // Tenths of the unit, without floating point: the rest is below 2^40.
  const uint64_t rest = bytes % scale * 10;
  uint64_t tenths = bytes / scale * 10 + rest / scale;
  if (roundUp && rest % scale != 0) ++tenths;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + units[unit];
}

}  // namespace

int64_t RoomNeeded(uint64_t size, uint64_t partnerSize, uint64_t blockSize) {
  blockSize = std::max<uint64_t>(blockSize, 1);
  return static_cast<int64_t>(InBlocks(size, blockSize)) -
         static_cast<int64_t>(InBlocks(partnerSize, blockSize));
}

Status NoRoomFailure(uint64_t needed, uint64_t free) {
  return Status::Failure("Not enough free space on the disk: the copy needs " +
                         RoomText(needed, true) + ", the disk has " + RoomText(free, false) +
                         " free");
}
