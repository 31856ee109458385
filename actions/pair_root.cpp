/*
 * Finds a pair's root in the shared table, where pair 1 is element 0.
 */
#include "actions/pair_root.h"

#include "pairing/pair_table.h"

const std::string& PairRoot(int32_t pairNo, Side side) {
  const FolderPair& pair = folderPairTable.at(static_cast<std::size_t>(pairNo) - 1);
  return side == Side::Internal ? pair.internalRoot : pair.extraRoot;
}
