#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "pairing/run_record.h"

// Finds an internal file's partner among extraFiles: the first entry in table
// order with the same pairNo and the same relKey (PairingKey of relPath). A
// hash index over extraFiles keeps the cost linear.

// Open addressing with linear probing over the table it was built from; a slot
// holds an index into that table + 1, 0 when empty. The table's pairNo and
// relPath fields must stay as they were while the index is in use. The keys
// themselves are not kept (they would cost as much as the paths): a probe
// forms an entry's key again only when the high half of its hash agrees.
struct PartnerIndex {
  const std::vector<FileEntry>& extraFiles;
  std::vector<uint32_t> hashChecks;  // the high 32 bits of each entry's key hash, in table order
  std::vector<uint32_t> slots;
  uint64_t slotMask = 0;
  // Each entry that is not the first of its key, with that first entry:
  // (first, later), in table order. Empty unless the side holds a key under
  // several names.
  std::vector<std::pair<uint32_t, uint32_t>> laterOfKey;
};

PartnerIndex IndexExtraFiles(const std::vector<FileEntry>& extraFiles);
// Index into the indexed table of the first such entry, or -1.
int64_t FindPartner(const PartnerIndex& index, int32_t pairNo, std::string_view relPath);
