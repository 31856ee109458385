/*
 * Collects the lines of failed copies and deletions in memory and writes them to a file as one
 * block. AddUnprocessed fills the log up to its capacity, and WriteUnprocessedLog later puts it in
 * the active root. Two flags in the log keep the notice of a full log and the writing from
 * happening twice.
 */
#include "actions/unprocessed_log.h"

#include <vector>

#include "console/console.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/run_end.h"

namespace {
constexpr const char* logFileName = "Twinfodunprocessed.txt";
constexpr const char* headerEdge = "===============";
}  // namespace

bool WithOneRetry(const std::function<bool()>& operation) {
  // The second call is made only when the first returns false, and its result is then final.
  return operation() || operation();
}

void AddUnprocessed(UnprocessedLog& log, const std::string& line, int capacity) {
  if (log.lines.size() < static_cast<std::size_t>(capacity)) {
    log.lines.push_back(line);
    return;
  }
  // The failure itself is already on the screen; say once that the log
  // keeps no more of them.
  if (!log.fullNoticeWritten) {
    WriteLine("NB: the list of files that remained not deleted or copied is full (" +
              std::to_string(capacity) + " lines), later ones are not kept in it");
    log.fullNoticeWritten = true;
  }
}

void WriteUnprocessedLog(RunRecord& run) {
  const std::vector<std::string>& lines = run.unprocessedLog.lines;
  if (lines.empty() || run.unprocessedLog.written) return;
  // Once, also when the writing fails and the run ends on it.
  run.unprocessedLog.written = true;
  std::string path = run.activeRoot + logFileName;
  bool appending = IsExistingFile(path);
  std::vector<std::string> block;
  // Three more than the lines: the empty line, the header and the count.
  block.reserve(lines.size() + 3);
  // An empty line parts this block from the one already in the file.
  if (appending) block.emplace_back();
  block.push_back(std::string(headerEdge) + "  " + DateTimeText(LocalNow()) + "  " + headerEdge);
  block.push_back(std::to_string(lines.size()) + " files remained not deleted or copied:");
  block.insert(block.end(), lines.begin(), lines.end());
  if (!WriteOwnTextFile(run.activeRoot, run.activeRootIdentity, path, block,
                        appending ? WriteMode::Append : WriteMode::Create)
           .ok()) {
    EndRun();
  }
  WriteLine("NB: look the list of files that remained not deleted or copied " + path);
}
