#include "actions/unprocessed_log.h"

#include "console/console.h"
#include "pairing/intake.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/run_end.h"

std::vector<std::string> unprocessedLog;

namespace {
constexpr const char* logFileName = "Twinfodunprocessed.txt";
constexpr const char* headerEdge = "===============";
bool fullNoticeWritten = false;
}  // namespace

void AddUnprocessed(const std::string& line) {
  if (unprocessedLog.size() < static_cast<std::size_t>(unprocessedCapacity)) {
    unprocessedLog.push_back(line);
    return;
  }
  // The failure itself is already on the screen; say once that the log
  // keeps no more of them.
  if (!fullNoticeWritten) {
    WriteLine("NB: the list of files that remained not deleted or copied is full (" +
              std::to_string(unprocessedCapacity) + " lines), later ones are not kept in it");
    fullNoticeWritten = true;
  }
}

void WriteUnprocessedLog() {
  if (unprocessedLog.empty()) return;
  std::string path = activeRoot + logFileName;
  bool appending = IsExistingFile(path);
  std::vector<std::string> block;
  block.reserve(unprocessedLog.size() + 3);
  if (appending) block.emplace_back();
  block.push_back(std::string(headerEdge) + "  " + DateTimeText(LocalNow()) + "  " + headerEdge);
  block.push_back(std::to_string(unprocessedLog.size()) + " files remained not deleted or copied:");
  block.insert(block.end(), unprocessedLog.begin(), unprocessedLog.end());
  if (!WriteTextFile(path, block, appending ? WriteMode::Append : WriteMode::Create)) EndRun();
  WriteLine("NB: look the list of files that remained not deleted or copied " + path);
}
