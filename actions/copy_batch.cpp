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
#include "platform/interrupt.h"
#include "platform/run_end.h"
#include "platform/tree_folder.h"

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

// The source's full path names the file in every line about it.
void CopyOneFile(const TreePath& source, const TreePath& target, CopyTarget kind,
                 UnprocessedLog& log) {
  StopOnEscape();
  // The line naming the file is out before its copy begins.
  FlushConsole();
  if (!CreateTargetFolders(target)) {
    WriteLine("NB: operation failed (new folder cannot created)");
    WriteText("Press ENTER to continue!");
    FlushConsole();
    ReadLine();
    return;
  }
  auto progress = [](uint64_t copied, uint64_t total) { ShowCopyProgress(copied, total); };
  bool copied = WithOneRetry([&] { return CopyFileFailSafe(source, target, kind, progress); });
  EndCopyProgress();
  if (copied) return;
  std::string message = SystemErrorText();
  WriteLine("NB: " + FullPath(source) + " cannot be copied");
  WriteLine(message);
  AddUnprocessed(log, "COPY " + FullPath(source) + " : " + message);
  // An interruption ends the run after the file it cut short; the run driver
  // logs what failed so far.
  if (Interrupted()) EndRun();
}

// New files go to their own name, where nothing may stand yet; updated files
// replace their partners under the partners' names.
void CopyList(const char* title, const std::vector<ResultEntry>& entries, CopyTarget kind,
              Side from, Side to, RunRecord& run) {
  if (entries.empty()) return;
  WriteLine(title);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ResultEntry& entry = entries[i];
    WriteLine(NumberedLine(static_cast<int>(i + 1), batchNumberWidth, entry.relPath.substr(1)) +
              SizeText(entry.size));
    const std::string& targetPath = kind == CopyTarget::Partner ? entry.partnerPath : entry.relPath;
    CopyOneFile(PairFile(run.folderPairTable, entry.pairNo, from, entry.relPath),
                PairFile(run.folderPairTable, entry.pairNo, to, targetPath), kind,
                run.unprocessedLog);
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
  const TreeFoldersOfBatch folders;
  CopyList("New files:", newFiles, CopyTarget::New, from, to, run);
  CopyList("Updated files:", updatedFiles, CopyTarget::Partner, from, to, run);
  // A failed copy lives on only in the unprocessed log.
  newFiles.clear();
  updatedFiles.clear();
}
