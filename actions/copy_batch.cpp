#include "actions/copy_batch.h"

#include <string>
#include <vector>

#include "actions/action_text.h"
#include "actions/unprocessed_log.h"
#include "console/console.h"
#include "console/orderly_stop.h"
#include "pairing/pair_table.h"
#include "platform/copy.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace {

constexpr uint8_t escapeKey = 27;
constexpr int batchNumberWidth = 2;

// Esc pressed since the last file ends the whole run; only the last key
// waiting counts, the others are dropped.
void StopOnEscape() {
  bool anyKey = false;
  uint8_t last = 0;
  while (KeyWaiting()) {
    last = ReadKeyChar();
    anyKey = true;
  }
  if (!anyKey || last != escapeKey) return;
  StopWithMessage("ESCAPE", "Press ENTER to close the program!", StopColours::Highlight);
}

// targetRoot is the root of the pair on the target side: no folder link below
// it is written through.
void CopyOneFile(const std::string& source, const std::string& target,
                 const std::string& targetRoot, UnprocessedLog& log) {
  StopOnEscape();
  std::string folder = target.substr(0, target.rfind('\\') + 1);
  // A link where a folder must be is no folder, as a file there is none.
  if (CrossesLink(targetRoot, folder) || (!IsExistingFolder(folder) && !CreateFolderPath(folder))) {
    WriteLine("NB: operation failed (new folder cannot created)");
    WriteText("Press ENTER to continue!");
    FlushConsole();
    ReadLine();
    return;
  }
  if (WithOneRetry([&] { return CopyFileFailSafe(source, target); })) return;
  std::string message = SystemErrorText();
  WriteLine("NB: " + source + " cannot be copied");
  WriteLine(message);
  AddUnprocessed(log, "COPY " + source + " : " + message);
}

void CopyList(const char* title, const std::vector<ResultEntry>& entries, Side from, Side to,
              RunRecord& run) {
  if (entries.empty()) return;
  WriteLine(title);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ResultEntry& entry = entries[i];
    WriteLine(NumberedLine(static_cast<int>(i + 1), batchNumberWidth, entry.relPath.substr(1)) +
              SizeText(entry.size));
    const std::string& targetRoot = PairRoot(run.folderPairTable, entry.pairNo, to);
    CopyOneFile(PairRoot(run.folderPairTable, entry.pairNo, from) + entry.relPath,
                targetRoot + entry.relPath, targetRoot, run.unprocessedLog);
  }
}

}  // namespace

void RunCopyBatch(CopyDirection direction, RunRecord& run) {
  bool toExtra = direction == CopyDirection::ToExtra;
  if (run.folderPairMode) {
    WriteLine(toExtra ? "Copying from the first folder to the second ..."
                      : "Copying from the second folder to the first ...");
  } else {
    WriteLine(toExtra ? "Copying from the internal disk to the extramemory ..."
                      : "Copying from the extramemory to the internal disk ...");
  }
  Side from = toExtra ? Side::Internal : Side::Extra;
  Side to = toExtra ? Side::Extra : Side::Internal;
  ResultLists& lists = run.resultLists;
  std::vector<ResultEntry>& newFiles = toExtra ? lists.newInternal : lists.newExtra;
  std::vector<ResultEntry>& updatedFiles = toExtra ? lists.updatedInternal : lists.updatedExtra;
  CopyList("New files:", newFiles, from, to, run);
  CopyList("Updated files:", updatedFiles, from, to, run);
  // A failed copy lives on only in the unprocessed log.
  newFiles.clear();
  updatedFiles.clear();
}
