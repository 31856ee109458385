#include "pairing/pair_table.h"

#include "pairing/intake.h"

std::vector<FolderPair> folderPairTable;
bool includeSubfolders = false;

void BuildPairTable(int folderCount) {
  folderPairTable.clear();
  if (folderPairMode) {
    // Folder 1 of the control file plays the internal side.
    folderPairTable.push_back({folderPaths[0], folderPaths[1]});
    return;
  }
  std::vector<std::string> entries(folderPaths.begin(), folderPaths.begin() + folderCount);
  std::vector<std::string> namesakes = FindNamesakes(entries);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!namesakes[i].empty()) folderPairTable.push_back({namesakes[i], entries[i]});
  }
}
