#include "pairing/pair_table.h"

#include "console/colours.h"
#include "console/console.h"
#include "console/orderly_stop.h"
#include "platform/documents.h"
#include "platform/files.h"
#include "platform/folder_nesting.h"
#include "platform/run_end.h"
#include "platform/upper_case.h"

namespace {

constexpr uint8_t escKey = 27;

std::string MyDocumentsPath() {
  std::string documents = DocumentsFolder();
  // "Could not find My Documents": an error that ends the run without a word.
  if (documents.empty()) EndRun();
  return documents;
}

std::string PairLine(const FolderPair& pair) {
  return pair.internalRoot + " *** " + pair.extraRoot;
}

[[noreturn]] void StopWithoutPairs() {
  StopWithMessage("Sorry, there are no associated folders!",
                  "Program will be closed. Press ENTER!");
}

enum class Overlap { None, Same, Nested };

// How the roots of a pair overlap. A folder synchronized with itself deletes
// what it copies; one inside the other, scanned with its subfolders, copies
// itself deeper each run.
Overlap OverlapOf(const FolderPair& pair, bool subfoldersIncluded) {
  bool internalWithin = IsFolderWithin(pair.internalRoot, pair.extraRoot);
  // Without subfolders only the same folder overlaps: both ways or none.
  if (!internalWithin && !subfoldersIncluded) return Overlap::None;
  bool extraWithin = IsFolderWithin(pair.extraRoot, pair.internalRoot);
  if (internalWithin && extraWithin) return Overlap::Same;
  if (subfoldersIncluded && (internalWithin || extraWithin)) return Overlap::Nested;
  return Overlap::None;
}

// Drops each overlapping pair after a notice, as a folder without namesake
// is dropped; the run stops when none is left.
void DropOverlappingPairs(RunRecord& run, bool subfoldersIncluded) {
  std::vector<FolderPair> kept;
  for (FolderPair& pair : run.folderPairTable) {
    Overlap overlap = OverlapOf(pair, subfoldersIncluded);
    if (overlap == Overlap::None) {
      kept.push_back(std::move(pair));
      continue;
    }
    WriteOverlapNotice(pair, overlap == Overlap::Same);
  }
  run.folderPairTable = std::move(kept);
  if (run.folderPairTable.empty()) StopWithoutPairs();
}

}  // namespace

std::vector<std::string> FindNamesakes(const std::vector<std::string>& entries,
                                       const std::string& activeRoot) {
  const std::string documents = MyDocumentsPath();
  // The active disk itself is no internal disk when it is D:.
  const bool searchD = activeRoot.empty() || activeRoot.front() != 'D';
  UseNormalColours();
  std::vector<std::string> namesakes;
  size_t missing = 0;
  for (const auto& entry : entries) {
    const std::string rest = entry.size() > 2 ? entry.substr(2) : std::string();
    std::string namesake;
    if (IsExistingFolder("c:" + rest)) {
      namesake = "C:" + rest;
    } else if (IsExistingFolder(documents + rest)) {
      namesake = documents + rest;
    } else if (searchD && IsExistingFolder("d:" + rest)) {
      namesake = "D:" + rest;
    } else {
      WriteLine("Attention, the folder " + entry);
      WriteLine("has no namesake!");
      ++missing;
    }
    namesakes.push_back(std::move(namesake));
  }
  if (missing == entries.size()) StopWithoutPairs();
  return namesakes;
}

void BuildPairTable(RunRecord& run) {
  run.folderPairTable.clear();
  if (run.folderPairMode) {
    // Folder 1 of the control file plays the internal side.
    run.folderPairTable.push_back({.internalRoot = run.folderPaths[0],
                                   .extraRoot = run.folderPaths[1],
                                   .internalIdentity = {},
                                   .extraIdentity = {}});
  } else {
    std::vector<std::string> namesakes = FindNamesakes(run.folderPaths, run.activeRoot);
    for (size_t i = 0; i < run.folderPaths.size(); ++i) {
      if (!namesakes[i].empty())
        run.folderPairTable.push_back({.internalRoot = namesakes[i],
                                       .extraRoot = run.folderPaths[i],
                                       .internalIdentity = {},
                                       .extraIdentity = {}});
    }
  }
  DropOverlappingPairs(run, false);
}

void ConfirmPairs(RunRecord& run) {
  UseNormalColours();
  if (run.folderPairMode) {
    WriteLine("Folders to be synchronized (1) *** (2)");
  } else {
    WriteLine("Folderpairs to be synchronized (internal disk *** extramemory):");
  }
  for (const auto& pair : run.folderPairTable) WriteLine(PairLine(pair));
  WriteLine();
  WriteLine("If this choice is unsuccessful then press Esc,");
  WriteLine("if the subfolders should be excluded then press N,");
  WriteText("if the subfolders should be included then press S: ");
  FlushConsole();
  // Each returned char is judged alone: the extended code after a 0 counts
  // like a character (Delete, 83, answers S).
  while (true) {
    uint8_t key = ReadKeyChar();
    if (key == escKey) EndRun();
    char answer = UpperLetter(static_cast<char>(key));
    if (answer == 'N' || answer == 'S') {
      WriteLine(std::string(1, answer));
      run.includeSubfolders = answer == 'S';
      // Roots one inside the other are harmless only without subfolders.
      if (run.includeSubfolders) DropOverlappingPairs(run, true);
      return;
    }
  }
}

void WriteOverlapNotice(const FolderPair& pair, bool sameFolder) {
  UseNormalColours();
  WriteLine("Attention, the folders " + PairLine(pair));
  WriteLine(sameFolder ? "are one and the same folder!" : "lie one inside the other!");
}

const std::string& PairRoot(const std::vector<FolderPair>& folderPairTable, int32_t pairNo,
                            Side side) {
  const FolderPair& pair = folderPairTable.at(static_cast<std::size_t>(pairNo) - 1);
  return side == Side::Internal ? pair.internalRoot : pair.extraRoot;
}

TreePath PairFile(const std::vector<FolderPair>& folderPairTable, int32_t pairNo, Side side,
                  const std::string& relPath) {
  const FolderPair& pair = folderPairTable.at(static_cast<std::size_t>(pairNo) - 1);
  bool internal = side == Side::Internal;
  return TreePath{.root = internal ? pair.internalRoot : pair.extraRoot,
                  .rootIdentity = internal ? pair.internalIdentity : pair.extraIdentity,
                  .relPath = relPath};
}
