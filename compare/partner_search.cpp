#include "compare/partner_search.h"

#include "platform/upper_case.h"

namespace {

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
uint64_t SlotOf(const PartnerIndex& index, int32_t pairNo, std::string_view relPath) {
  uint64_t slot = KeyHash(pairNo, relPath) & index.slotMask;
  while (index.slots[slot] != 0 &&
         !SameKey(index.extraFiles[index.slots[slot] - 1], pairNo, relPath)) {
    slot = (slot + 1) & index.slotMask;
  }
  return slot;
}

}  // namespace

PartnerIndex IndexExtraFiles(const std::vector<FileEntry>& extraFiles) {
  // At most half the slots are used.
  uint64_t size = 16;
  while (size < 2 * extraFiles.size()) size *= 2;
  PartnerIndex index{extraFiles, std::vector<uint32_t>(size, 0), size - 1};
  for (size_t i = 0; i < extraFiles.size(); ++i) {
    const uint64_t slot = SlotOf(index, extraFiles[i].pairNo, extraFiles[i].relPath);
    // A later entry with the same key never replaces the first.
    if (index.slots[slot] == 0) index.slots[slot] = static_cast<uint32_t>(i + 1);
  }
  return index;
}

int64_t FindPartner(const PartnerIndex& index, int32_t pairNo, std::string_view relPath) {
  return static_cast<int64_t>(index.slots[SlotOf(index, pairNo, relPath)]) - 1;
}
