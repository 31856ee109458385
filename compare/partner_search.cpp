#include "compare/partner_search.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/upper_case.h"
#include "scan/side_tables.h"

namespace {

// Open addressing with linear probing; a slot holds an extraFiles index + 1,
// 0 when empty. At most half the slots are used.
std::vector<uint32_t> slots;
uint64_t slotMask = 0;

inline unsigned char KeyByte(char c) {
  return static_cast<unsigned char>(UpperLetter(c));
}

uint64_t KeyHash(int32_t pairNo, std::string_view relPath) {
  uint64_t hash = 14695981039346656037ull ^ static_cast<uint32_t>(pairNo);
  for (char c : relPath) hash = (hash ^ KeyByte(c)) * 1099511628211ull;
  return hash ^ (hash >> 29);
}

bool SameKey(const FileEntry& entry, int32_t pairNo, std::string_view relPath) {
  if (entry.pairNo != pairNo || entry.relPath.size() != relPath.size()) return false;
  for (size_t i = 0; i < relPath.size(); ++i) {
    if (KeyByte(entry.relPath[i]) != KeyByte(relPath[i])) return false;
  }
  return true;
}

// The slot holding the key, or the empty slot where it would go.
uint64_t SlotOf(int32_t pairNo, std::string_view relPath) {
  uint64_t slot = KeyHash(pairNo, relPath) & slotMask;
  while (slots[slot] != 0 && !SameKey(extraFiles[slots[slot] - 1], pairNo, relPath)) {
    slot = (slot + 1) & slotMask;
  }
  return slot;
}

}  // namespace

void IndexExtraFiles() {
  uint64_t size = 16;
  while (size < 2 * extraFiles.size()) size *= 2;
  slots.assign(size, 0);
  slotMask = size - 1;
  for (size_t i = 0; i < extraFiles.size(); ++i) {
    const uint64_t slot = SlotOf(extraFiles[i].pairNo, extraFiles[i].relPath);
    // A later entry with the same key never replaces the first.
    if (slots[slot] == 0) slots[slot] = static_cast<uint32_t>(i + 1);
  }
}

int64_t FindPartner(int32_t pairNo, std::string_view relPath) {
  return static_cast<int64_t>(slots[SlotOf(pairNo, relPath)]) - 1;
}
