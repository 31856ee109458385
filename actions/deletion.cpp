#include "actions/deletion.h"

#include <vector>

#include "actions/action_text.h"
#include "actions/menu.h"
#include "actions/unprocessed_log.h"
#include "console/console.h"
#include "pairing/pair_table.h"
#include "platform/deletion.h"
#include "platform/interrupt.h"
#include "platform/recycle_bin.h"
#include "platform/run_end.h"
#include "platform/tree_folder.h"
#include "platform/upper_case.h"

namespace {

constexpr int deletionNumberWidth = 2;

// Asks until one of d, r, a or x (either case) is pressed; echoes it in
// upper case. An extended key is no answer, even when its code is a letter's.
char AskAnswer(const std::string& fullPath) {
  while (true) {
    WriteText(fullPath + ": d, r, a or x? ");
    FlushConsole();
    uint8_t code = ReadKeyChar();
    if (code == 0) {
      ReadKeyChar();
      continue;
    }
    char key = UpperLetter(static_cast<char>(code));
    if (key == 'D' || key == 'R' || key == 'A' || key == 'X') {
      WriteLine(std::string(1, key));
      return key;
    }
  }
}

void WriteHeading(Side side, bool recycle, bool folderPairMode) {
  bool internal = side == Side::Internal;
  std::string heading;
  if (folderPairMode) {
    heading = internal ? "Deleting from the first folder " : "Deleting from the second folder ";
  } else {
    heading = internal ? "Deleting from the internal disk " : "Deleting from the extramemory ";
  }
  heading += recycle ? "to Recycle Bin" : "finally";
  heading += internal ? " depending on the choice: " : " depending on choice: ";
  WriteLine(heading);
}

bool DeleteOneFile(const TreePath& file, bool recycle, UnprocessedLog& log) {
  // A cancel in the system's dialogue is the user's answer: it is not asked twice.
  bool cancelled = false;
  Status deleted = DeleteFileEntry(file, recycle, cancelled);
  if (!deleted.ok() && !cancelled) deleted = DeleteFileEntry(file, recycle, cancelled);
  if (deleted.ok()) return true;
  std::string fullPath = FullPath(file);
  const std::string& message = deleted.message();
  WriteLine("NB: " + fullPath + " cannot be recycled: " + message);
  AddUnprocessed(log, "RECYCLE: " + fullPath + " : " + message);
  return false;
}

// Says, once, that a drive of the listed files has no Recycle Bin and where
// their final deletion is; true when each drive has one. A drive without one
// would delete for good what the screen says goes to the Recycle Bin.
bool EachDriveHasRecycleBin(Side side, const std::vector<ResultEntry>& entries,
                            const RunRecord& run) {
  std::vector<bool> asked(run.folderPairTable.size() + 1);
  for (const ResultEntry& entry : entries) {
    const auto pairNo = static_cast<std::size_t>(entry.pairNo);
    if (asked[pairNo]) continue;
    asked[pairNo] = true;
    std::string root;
    if (HasRecycleBin(PairRoot(run.folderPairTable, entry.pairNo, side), root)) continue;
    const std::string_view finally =
        ShownSymbol(side == Side::Internal ? "C0" : "M0", run.folderPairMode);
    WriteLine("Attention, the drive " + root + " has no Recycle Bin!");
    WriteLine("Its files can only be deleted finally, with " + std::string(finally) +
              ". Nothing was deleted.");
    return false;
  }
  return true;
}

}  // namespace

void RunDeletion(Side side, bool recycle, RunRecord& run) {
  std::vector<ResultEntry>& entries =
      side == Side::Internal ? run.resultLists.newInternal : run.resultLists.newExtra;
  if (recycle && !EachDriveHasRecycleBin(side, entries, run)) return;
  WriteHeading(side, recycle, run.folderPairMode);
  WriteMenuLine1("d delete this single file,");
  WriteMenuLine1("r retain this single file,");
  WriteMenuLine1("a delete all unpaired files,");
  WriteMenuLine1("x cancel further deleting.");
  bool asking = true;
  char answer = 0;
  std::size_t kept = 0;
  const TreeFoldersOfBatch folders;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    TreePath file = PairFile(run.folderPairTable, entries[i].pairNo, side, entries[i].relPath);
    if (asking) {
      answer = AskAnswer(FullPath(file));
      asking = answer == 'D' || answer == 'R';
    }
    if (answer == 'A') {
      WriteLine(
          NumberedLine(static_cast<int>(i + 1), deletionNumberWidth, entries[i].relPath.substr(1)));
    }
    // The line naming the file is out before it is deleted.
    FlushConsole();
    bool deleted =
        (answer == 'D' || answer == 'A') && DeleteOneFile(file, recycle, run.unprocessedLog);
    if (Interrupted()) EndRun();
    // Kept entries close up at the front, in their order.
    if (!deleted) {
      if (kept != i) entries[kept] = std::move(entries[i]);
      ++kept;
    }
  }
  entries.resize(kept);
}
