#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pairing/run_record.h"

// One namesake (or an empty text) per entry, found on C:, below the user's
// documents, then on D: unless the active disk is D:. Stops the run when none
// is found.
std::vector<std::string> FindNamesakes(const std::vector<std::string>& entries,
                                       const std::string& activeRoot);
// Fills folderPairTable from folderPaths: the two folders of a control file in
// folder-pair mode, else each folder with its namesake. A pair of a folder
// with itself is dropped after a notice; the run stops when none is left.
void BuildPairTable(RunRecord& run);
// Shows the pairs and sets includeSubfolders from the answer. With subfolders
// included, a pair of roots one inside the other is dropped as BuildPairTable
// drops a folder paired with itself.
void ConfirmPairs(RunRecord& run);
// The notice for a pair that is dropped because its roots are one and the
// same folder, or lie one inside the other.
void WriteOverlapNotice(const FolderPair& pair, bool sameFolder);
// The root of pair pairNo on the given side; a file's full path is this root
// followed by its relPath.
const std::string& PairRoot(const std::vector<FolderPair>& folderPairTable, int32_t pairNo,
                            Side side);
// A file of pair pairNo on the given side, as a copy or deletion names it.
TreePath PairFile(const std::vector<FolderPair>& folderPairTable, int32_t pairNo, Side side,
                  const std::string& relPath);
