/*
 * Builds a hash table over the extramemory files and looks up partners in it. Building and looking
 * up both go through SlotOf, so they follow the same probe path and agree on where a key sits. The
 * index is built in table order, which makes the first entry of a key the one that is found.
 */
#include "compare/partner_search.h"

#include <string>

#include "platform/pairing_key.h"

namespace {

// The pair number goes into the starting value, so the same path hashes differently in pairs 1 and
// 2. The last step mixes high bits into the low ones that pick the slot.
uint64_t KeyHash(int32_t pairNo, std::string_view key) {
  uint64_t hash = 14695981039346656037ull ^ static_cast<uint32_t>(pairNo);
  for (char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash ^ (hash >> 29);
}

uint32_t HashCheck(uint64_t hash) {
  return static_cast<uint32_t>(hash >> 32);
}

// The slot holding the key, or the empty slot where it would go.
uint64_t SlotOf(const PartnerIndex& index, int32_t pairNo, std::string_view key, uint64_t hash) {
  uint64_t slot = hash & index.slotMask;
  // Ends because at least half the slots stay empty.
  while (index.slots[slot] != 0) {
    const size_t entry = index.slots[slot] - 1;
    const FileEntry& extra = index.extraFiles[entry];
    if (index.hashChecks[entry] == HashCheck(hash) && extra.pairNo == pairNo &&
        PairingKey(extra.relPath) == key) {
      break;
    }
    slot = (slot + 1) & index.slotMask;
  }
  return slot;
}

}  // namespace

PartnerIndex IndexExtraFiles(const std::vector<FileEntry>& extraFiles) {
  // At most half the slots are used.
  uint64_t size = 16;
  while (size < 2 * extraFiles.size()) size *= 2;
  PartnerIndex index{extraFiles, {}, std::vector<uint32_t>(size, 0), size - 1, {}};
  index.hashChecks.reserve(extraFiles.size());
  for (size_t i = 0; i < extraFiles.size(); ++i) {
    const std::string key = PairingKey(extraFiles[i].relPath);
    const uint64_t hash = KeyHash(extraFiles[i].pairNo, key);
    index.hashChecks.push_back(HashCheck(hash));
    const uint64_t slot = SlotOf(index, extraFiles[i].pairNo, key, hash);
    // A later entry with the same key never replaces the first.
    if (index.slots[slot] == 0) {
      index.slots[slot] = static_cast<uint32_t>(i + 1);
    } else {
      index.laterOfKey.emplace_back(index.slots[slot] - 1, static_cast<uint32_t>(i));
    }
  }
  return index;
}

int64_t FindPartner(const PartnerIndex& index, int32_t pairNo, std::string_view relPath) {
  const std::string key = PairingKey(relPath);
  const uint64_t slot = SlotOf(index, pairNo, key, KeyHash(pairNo, key));
  // An empty slot gives 0 - 1 = -1.
  return static_cast<int64_t>(index.slots[slot]) - 1;
}
