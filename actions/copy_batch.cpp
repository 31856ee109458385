#include "actions/copy_batch.h"

#include <string>
#include <vector>

#include "actions/action_text.h"
#include "actions/unprocessed_log.h"
#include "console/console.h"
#include "console/orderly_stop.h"
#include "pairing/pair_table.h"
#include "platform/copy.h"
#include "platform/interrupt.h"
#include "platform/run_end.h"
#include "platform/tree_folder.h"

namespace {

constexpr uint8_t escapeKey = 27;
constexpr int batchNumberWidth = 2;

// A batch under way. On a local disk copies wait, whole, to be flushed to the
// device in groups and then named; onto a network or FUSE disk small files
// are copied beside the batch, several at once. A waiting copy's failure is
// reported by its own source's path, in the order of the copies, before
// anything but the lines of later files is written.
struct Batch {
  RunRecord& run;
  std::vector<std::string> waiting;  // the sources' full paths, in order
};

// The source's full path names the file in every line about it.
void ReportFailure(const std::string& source, const std::string& message, Batch& batch) {
  WriteLine("NB: " + source + " cannot be copied");
  WriteLine(message);
  AddUnprocessed(batch.run.unprocessedLog, "COPY " + source + " : " + message);
}

void ReportWaiting(const std::vector<UnnamedCopy>& failed, Batch& batch) {
  for (const UnnamedCopy& copy : failed)
    ReportFailure(batch.waiting[copy.place], copy.message, batch);
}

// Copies still waiting when the run ends inside the batch (an interruption
// at a key read, say) are dropped, and logged as not copied.
struct WaitingCopiesOfBatch {
  explicit WaitingCopiesOfBatch(Batch& batch) : batch(batch) {}
  WaitingCopiesOfBatch(const WaitingCopiesOfBatch&) = delete;
  WaitingCopiesOfBatch& operator=(const WaitingCopiesOfBatch&) = delete;
  ~WaitingCopiesOfBatch() {
    for (const UnnamedCopy& copy : DropWaitingCopies()) {
      AddUnprocessed(batch.run.unprocessedLog,
                     "COPY " + batch.waiting[copy.place] + " : " + copy.message);
    }
  }
  Batch& batch;
};

void NameWaiting(Batch& batch) {
  if (batch.waiting.empty()) return;
  ReportWaiting(NameWaitingCopies(), batch);
  batch.waiting.clear();
}

// Everything the batch wrote goes onto its devices: before the run waits for
// the user, and when the batch is done, so that a stick may be pulled then.
void PutOnDevices(Batch& batch) {
  NameWaiting(batch);
  if (Status flushed = FlushCopies(); !flushed.ok())
    WriteLine("NB: the copies cannot be flushed to the disk: " + flushed.message());
}

// An interruption ends the run once the copies under way are done with and
// reported; the run driver logs what failed so far.
void EndIfInterrupted(Batch& batch) {
  if (!Interrupted()) return;
  PutOnDevices(batch);
  EndRun();
}

// Esc pressed since the last file ends the whole run; only the last key
// waiting counts, the others are dropped. The failures so far are logged.
void StopOnEscape(Batch& batch) {
  bool anyKey = false;
  uint8_t last = 0;
  while (KeyWaiting()) {
    last = ReadKeyChar();
    anyKey = true;
  }
  if (!anyKey || last != escapeKey) return;
  PutOnDevices(batch);
  StopWithMessage("ESCAPE", "Press ENTER to close the program!", StopColours::Highlight,
                  [&] { WriteUnprocessedLog(batch.run); });
}

void CopyOneFile(const TreePath& source, const TreePath& target, CopyTarget kind, Batch& batch) {
  StopOnEscape(batch);
  // The line naming the file is out before its copy begins.
  FlushConsole();
  const std::string sourcePath = FullPath(source);
  if (Status made = CreateTargetFolders(target); !made.ok()) {
    PutOnDevices(batch);
    WriteLine("NB: operation failed (new folder cannot created)");
    AddUnprocessed(batch.run.unprocessedLog, "COPY " + sourcePath + " : " + made.message());
    WriteText("Press ENTER to continue!");
    FlushConsole();
    ReadLine();
    return;
  }
  auto progress = [](uint64_t copied, uint64_t total) { ShowCopyProgress(copied, total); };
  auto copy = [&] { return CopyFileFailSafe(source, target, kind, progress); };
  CopyOutcome outcome = copy();
  if (outcome.result == CopyResult::NeedsWaitingNamed) {
    NameWaiting(batch);
    outcome = copy();
  }
  // A failure that a second try cannot mend (no room, say) is not tried again.
  if (outcome.result == CopyResult::Failed) outcome = copy();
  EndCopyProgress();
  const CopyResult result = outcome.result;
  if (result == CopyResult::Waiting) batch.waiting.push_back(sourcePath);
  if (result == CopyResult::Copied || result == CopyResult::Waiting) {
    if (WaitingCopiesAreMany()) NameWaiting(batch);
    if (!batch.waiting.empty()) ReportWaiting(FailedWaitingCopies(), batch);
    // An interruption stops the copies beside the batch, which fail with it.
    EndIfInterrupted(batch);
    return;
  }
  NameWaiting(batch);
  ReportFailure(sourcePath, outcome.status.message(), batch);
  // An interruption ends the run after the file it cut short.
  EndIfInterrupted(batch);
}

// New files go to their own name, where nothing may stand yet; updated files
// replace their partners under the partners' names.
void CopyList(const char* title, const std::vector<ResultEntry>& entries, CopyTarget kind,
              Side from, Side to, Batch& batch) {
  if (entries.empty()) return;
  // The copies of the list before are named first, so the heading follows
  // their reports.
  NameWaiting(batch);
  WriteLine(title);
  const std::vector<FolderPair>& pairs = batch.run.folderPairTable;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ResultEntry& entry = entries[i];
    WriteLine(NumberedLine(static_cast<int>(i + 1), batchNumberWidth, entry.relPath.substr(1)) +
              SizeText(entry.size));
    const std::string& targetPath = kind == CopyTarget::Partner ? entry.partnerPath : entry.relPath;
    CopyOneFile(PairFile(pairs, entry.pairNo, from, entry.relPath),
                PairFile(pairs, entry.pairNo, to, targetPath), kind, batch);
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
  Batch batch{run, {}};
  const WaitingCopiesOfBatch waiting(batch);
  CopyList("New files:", newFiles, CopyTarget::New, from, to, batch);
  CopyList("Updated files:", updatedFiles, CopyTarget::Partner, from, to, batch);
  PutOnDevices(batch);
  EndIfInterrupted(batch);
  // A failed copy lives on only in the unprocessed log.
  newFiles.clear();
  updatedFiles.clear();
}
