#include "compare/partner_search.h"

#include "platform/pairing_key.h"

namespace {

uint64_t KeyHash(int32_t pairNo, std::string_view key) {
  uint64_t hash = 14695981039346656037ull ^ static_cast<uint32_t>(pairNo);
  for (char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash ^ (hash >> 29);
}

// The slot holding the key, or the empty slot where it would go.
uint64_t SlotOf(const PartnerIndex& index, int32_t pairNo, std::string_view key) {
  uint64_t slot = KeyHash(pairNo, key) & index.slotMask;
  while (index.slots[slot] != 0) {
    const size_t entry = index.slots[slot] - 1;
    if (index.extraFiles[entry].pairNo == pairNo && index.extraKeys[entry] == key) break;
    slot = (slot + 1) & index.slotMask;
  }
  return slot;
}

}  // namespace

PartnerIndex IndexExtraFiles(const std::vector<FileEntry>& extraFiles) {
  // At most half the slots are used.
  uint64_t size = 16;
  while (size < 2 * extraFiles.size()) size *= 2;
  PartnerIndex index{extraFiles, {}, std::vector<uint32_t>(size, 0), size - 1};
  index.extraKeys.reserve(extraFiles.size());
  for (const FileEntry& extra : extraFiles) index.extraKeys.push_back(PairingKey(extra.relPath));
  for (size_t i = 0; i < extraFiles.size(); ++i) {
    const uint64_t slot = SlotOf(index, extraFiles[i].pairNo, index.extraKeys[i]);
    // A later entry with the same key never replaces the first.
    if (index.slots[slot] == 0) index.slots[slot] = static_cast<uint32_t>(i + 1);
  }
  return index;
}

int64_t FindPartner(const PartnerIndex& index, int32_t pairNo, std::string_view relPath) {
  return static_cast<int64_t>(index.slots[SlotOf(index, pairNo, PairingKey(relPath))]) - 1;
}
