/*
 * Looks up, for each entry, the folder of the same path on C:, below the documents folder or on
 * D:, and stops the run when no entry has one.
 */
#include <string>

#include "console/colours.h"
#include "console/console.h"
#include "pairing/intake.h"
#include "pairing/orderly_stop.h"
#include "pairing/pair_table.h"
#include "platform/documents.h"
#include "platform/files.h"
#include "platform/run_end.h"

std::string MyDocumentsPath() {
  std::string documents = DocumentsFolder();
  // "Could not find My Documents": an error that ends the run without a word.
  if (documents.empty()) EndRun();
  return documents;
}

std::vector<std::string> FindNamesakes(const std::vector<std::string>& entries) {
  const std::string documents = MyDocumentsPath();
  // The active disk itself is no internal disk when it is D:.
  const bool searchD = activeRoot.empty() || activeRoot.front() != 'D';
  UseNormalColours();
  std::vector<std::string> namesakes;
  size_t missing = 0;
  for (const auto& entry : entries) {
    // Drops the drive letter and colon: E:\Docs leaves \Docs, which is tried as c:\Docs first, and
    // the first folder found wins.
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
    // Pushed even when empty, so that namesakes[i] belongs to entries[i].
    namesakes.push_back(std::move(namesake));
  }
  // Also true for an empty list, where both counts are 0.
  if (missing == entries.size()) {
    StopWithMessage("Sorry, there are no associated folders!",
                    "Program will be closed. Press ENTER!");
  }
  return namesakes;
}
