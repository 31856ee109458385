/*
 * Writes the names of the conflicting files as one block of lines to a text file in the active
 * root, then tells the user where it is. A run without conflicts returns at once, and a failed
 * write ends the run before the message.
 */
#include "compare/conflict_report.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/run_end.h"

namespace {
constexpr const char* conflictFileName = "twinfoldproblematic.txt";
}

void WriteConflictReport(const RunRecord& run) {
  const std::vector<ResultEntry>& conflicts = run.resultLists.conflicts;
  if (conflicts.empty()) return;
  const std::string path = run.activeRoot + conflictFileName;
  // Asked once before writing, so that the blank line between blocks and the write mode agree.
  const bool existed = IsExistingFile(path);
  std::vector<std::string> block;
  block.reserve(conflicts.size() + 3);
  if (existed) block.emplace_back();
  block.push_back("Filesize conflicts " + DateTimeText(LocalNow()));
  block.emplace_back("Files in the associated folder:");
  // The file's lines name no pair: the relPath alone.
  for (const ResultEntry& conflict : conflicts) block.push_back(conflict.relPath);
  if (!WriteOwnTextFile(run.activeRoot, run.activeRootIdentity, path, block,
                        existed ? WriteMode::Append : WriteMode::Create)
           .ok()) {
    EndRun();
  }
  WriteLine(std::to_string(conflicts.size()) + " controversial files,  see " + path + ",");
  WriteLine();
}
