#pragma once

#include <string>
#include <vector>

inline constexpr int pairCapacity = 1000;

struct FolderPair {
  std::string internalRoot;  // folder 1 in folder-pair mode
  std::string extraRoot;     // folder 2 in folder-pair mode
};

// pairNo k is folderPairTable[k - 1]; pairCount is its size.
extern std::vector<FolderPair> folderPairTable;
extern bool includeSubfolders;

std::string MyDocumentsPath();
// One namesake (or an empty text) per entry; stops the run when none is found.
std::vector<std::string> FindNamesakes(const std::vector<std::string>& entries);
void BuildPairTable(int folderCount);
void ConfirmPairs();
