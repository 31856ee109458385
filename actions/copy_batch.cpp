#include "actions/copy_batch.h"

#include <vector>

#include "actions/action_text.h"
#include "actions/pair_root.h"
#include "actions/unprocessed_log.h"
#include "compare/compare.h"
#include "console/colours.h"
#include "console/console.h"
#include "pairing/intake.h"
#include "platform/copy.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/run_end.h"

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
  FlushConsole();
  UseHighlightColours();
  WriteLine("ESCAPE");
  FlushConsole();
  UseNormalColours();
  WriteLine("Press ENTER to close the program!");
  FlushConsole();
  ReadLine();
  EndRun();
}

void CopyList(const char* title, const std::vector<ResultEntry>& entries, Side from, Side to) {
  if (entries.empty()) return;
  WriteLine(title);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ResultEntry& entry = entries[i];
    WriteLine(NumberedLine(static_cast<int>(i + 1), batchNumberWidth, entry.relPath.substr(1)) +
              SizeText(entry.size));
    const std::string& targetRoot = PairRoot(entry.pairNo, to);
    CopyOneFile(PairRoot(entry.pairNo, from) + entry.relPath, targetRoot + entry.relPath,
                targetRoot);
  }
}

}  // namespace

void RunCopyBatch(CopyDirection direction) {
  bool toExtra = direction == CopyDirection::ToExtra;
  if (folderPairMode) {
    WriteLine(toExtra ? "Copying from the first folder to the second ..."
                      : "Copying from the second folder to the first ...");
  } else {
    WriteLine(toExtra ? "Copying from the internal disk to the extramemory ..."
                      : "Copying from the extramemory to the internal disk ...");
  }
  Side from = toExtra ? Side::Internal : Side::Extra;
  Side to = toExtra ? Side::Extra : Side::Internal;
  std::vector<ResultEntry>& newFiles = toExtra ? resultLists.newInternal : resultLists.newExtra;
  std::vector<ResultEntry>& updatedFiles =
      toExtra ? resultLists.updatedInternal : resultLists.updatedExtra;
  CopyList("New files:", newFiles, from, to);
  CopyList("Updated files:", updatedFiles, from, to);
  // A failed copy lives on only in the unprocessed log.
  newFiles.clear();
  updatedFiles.clear();
}

void CopyOneFile(const std::string& source, const std::string& target,
                 const std::string& targetRoot) {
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
  if (CopyFileFailSafe(source, target) || CopyFileFailSafe(source, target)) return;
  std::string message = SystemErrorText();
  WriteLine("NB: " + source + " cannot be copied");
  WriteLine(message);
  AddUnprocessed("COPY " + source + " : " + message);
}
