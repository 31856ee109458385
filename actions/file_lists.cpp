/*
 * Reports the four result lists of a run, either on the console or in a text file in the active
 * root. Both ways go through WriteFileLists, which builds the same headings and numbering and lets
 * two small helpers pick the destination for each line. Console lines go out at once, while file
 * lines are gathered in memory and written in one call at the end. SaveFileLists wraps this in a
 * dialogue that repeats until a file is written or the user gives up after a failed write.
 */
#include "actions/file_lists.h"

#include <algorithm>
#include <vector>

#include "actions/action_text.h"
#include "compare/compare.h"
#include "console/console.h"
#include "pairing/pair_table.h"
#include "platform/files.h"

namespace {

constexpr int screenMaximum = 32;
constexpr int fileMaximum = resultCapacity;
constexpr int listNumberWidth = 3;
constexpr const char* overflowLine = "    ##) ......................";

// Holds a reference to a list of the run, so it must not outlive the RunRecord; WriteFileLists
// uses it only within one call.
struct ListShown {
  const std::vector<ResultEntry>& entries;
  Side side;
  const char* heading;
  const char* pairHeading;
};

// A report line goes to the lines of the file being written, or to the
// console when fileLines is null.
void WriteReportLine(std::vector<std::string>* fileLines, const std::string& line) {
  if (fileLines != nullptr) {
    fileLines->push_back(line);
  } else {
    WriteLine(line);
  }
}

// A full path in the file, cut to a screen line on the console.
void WriteListLine(std::vector<std::string>* fileLines, int number, const std::string& fullPath) {
  if (fileLines != nullptr) {
    fileLines->push_back(NumberedLine(number, listNumberWidth, fullPath));
  } else {
    // With numbers up to 999 a console line has at most 3 + 2 + 72 = 77 characters.
    WriteLine(NumberedLine(number, listNumberWidth, ScreenPath(fullPath)));
  }
}

}  // namespace

Status WriteFileLists(const RunRecord& run, const std::string& fileName, int maximum) {
  const ResultLists& results = run.resultLists;
  const ListShown lists[] = {
      {results.newInternal, Side::Internal,
       " new files on the internal disk (C):", " new files in the first folder (1):"},
      {results.updatedInternal, Side::Internal,
       " updated files on the internal disk (C):", " updated files in the first folder (1):"},
      {results.newExtra, Side::Extra,
       " new files in the extramemory (M):", " new files in the second folder (2):"},
      {results.updatedExtra, Side::Extra,
       " updated files in the extramemory (M):", " updated files in the second folder (2):"},
  };
  std::vector<std::string> lines;
  // This pointer alone tells the helpers where to write; it points to the local lines, which live
  // until the call returns.
  std::vector<std::string>* fileLines = fileName.empty() ? nullptr : &lines;
  for (const ListShown& list : lists) {
    int count = static_cast<int>(list.entries.size());
    // The heading gives the full count even when fewer lines follow: 40 entries with a maximum of
    // 32 show "40", 32 numbered lines and then the overflow mark.
    WriteReportLine(fileLines,
                    std::to_string(count) + (run.folderPairMode ? list.pairHeading : list.heading));
    for (int number = 1; number <= std::min(count, maximum); ++number) {
      const ResultEntry& entry = list.entries[static_cast<std::size_t>(number) - 1];
      WriteListLine(fileLines, number,
                    PairRoot(run.folderPairTable, entry.pairNo, list.side) + entry.relPath);
    }
    // The overflow mark belongs to the screen, whatever the destination.
    if (count > maximum) WriteLine(overflowLine);
    WriteReportLine(fileLines, "");
  }
  if (fileName.empty()) return Status();
  return WriteOwnTextFile(run.activeRoot, run.activeRootIdentity, fileName, lines,
                          WriteMode::Create);
}

void ShowFileLists(const RunRecord& run) {
  WriteLine();
  WriteLine(std::to_string(run.resultLists.equalCount) + " equal files in both folders,");
  WriteLine();
  // To the screen, which cannot fail.
  static_cast<void>(WriteFileLists(run, "", screenMaximum));
}

void SaveFileLists(const RunRecord& run) {
  WriteLine("List of all files is to be saved into the root folder of the active disk,");
  std::string path;
  bool failed = false;
  while (true) {
    WriteText("please write a name for the list file: ");
    FlushConsole();
    std::string name = ReadLine();
    // After a failure an empty name is the way back: a read-only or full
    // stick would otherwise hold the user here for ever.
    if (failed && name.empty()) return;
    // A dot anywhere in the name suppresses the ending: "list" becomes "list.txt", but "list.old"
    // stays as typed.
    if (name.find('.') == std::string::npos) name += ".txt";
    path = run.activeRoot + name;
    if (IsExistingFile(path)) {
      WriteLine("A file of the same name already exists, please write a different name! ");
      // A taken name does not set failed, so it does not by itself open the way back to the menu.
      continue;
    }
    Status written = WriteFileLists(run, path, fileMaximum);
    if (written.ok()) break;
    WriteLine("The list file " + path + " cannot be written: " + written.message());
    WriteLine("Write another name, or press ENTER alone to go back to the menu.");
    // Stays set for the rest of the dialogue, so an empty name at any later prompt returns without
    // the closing message.
    failed = true;
  }
  WriteLine("The list is saved, see " + path);
}
