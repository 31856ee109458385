#include "scan/scanner.h"

#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/orderly_stop.h"
#include "platform/civil_time.h"
#include "platform/files.h"
#include "scan/exclusion.h"

namespace {

constexpr uint32_t leftOutAttributes = attributeHidden | attributeSystem;
constexpr const char* leftOutNotice =
    "Names holding a backslash or a control character are left out in ";

// One walk below one root of a side: what it reads and the table it fills.
struct ScanWalk {
  const RunRecord& run;
  std::vector<FileEntry>& table;
  int limit;
  int32_t pairNo;
  size_t rootLength;
};

bool HasWindowsText(const std::string& name) {
  for (char c : name) {
    if (c == '\\' || static_cast<unsigned char>(c) < 32) return false;
  }
  return true;
}

const char* ScanningLine(Side side, bool folderPairMode) {
  if (side == Side::Extra)
    return folderPairMode ? "Scanning folder 2 ..." : "Scanning extramemory ...";
  return folderPairMode ? "Scanning folder 1 ..." : "Scanning internal disk ...";
}

// Files go straight into the side table: the path below the root is all that
// is kept, never the full path beside it. False past the limit.
bool AddFile(ScanWalk& walk, const std::string& folder, const FolderEntry& entry) {
  // One table holds every pair of a side, so it caps the count below one root too.
  if (walk.table.size() >= static_cast<size_t>(walk.limit)) return false;
  FileEntry& file = walk.table.emplace_back();
  const size_t folderPartLength = folder.size() - walk.rootLength;
  file.relPath.reserve(folderPartLength + 1 + entry.name.size());
  file.relPath.append(folder, walk.rootLength, folderPartLength).append(1, '\\').append(entry.name);
  file.size = entry.size;
  file.age = DayNumber(entry.lastWrite);
  file.pairNo = walk.pairNo;
  return true;
}

// Appends the accepted files of the folder (and, with includeSubfolders, of
// the folders below it) to the walk's table. False past the limit.
bool ScanFolder(ScanWalk& walk, const std::string& folder) {
  std::vector<std::string> subfolders;
  {
    std::vector<FolderEntry> entries;
    if (!ListFolderEntries(folder, entries)) return true;
    bool leftOutNoted = false;
    for (FolderEntry& entry : entries) {
      if (entry.name == "." || entry.name == "..") continue;
      bool isFolder = (entry.attributes & attributeDirectory) != 0;
      if (isFolder ? !walk.run.includeSubfolders
                   : (entry.attributes & leftOutAttributes) != 0 ||
                         IsExcludedName(entry.name, walk.run.exclusionRules)) {
        continue;
      }
      // Such a name has no Windows text and would break the lines of the
      // program's files; say so once for the folder.
      if (!HasWindowsText(entry.name)) {
        if (!leftOutNoted) WriteLine(leftOutNotice + folder);
        leftOutNoted = true;
        continue;
      }
      if (isFolder) {
        subfolders.push_back(std::move(entry.name));
        continue;
      }
      if (!AddFile(walk, folder, entry)) return false;
    }
  }
  // The listing is released before descending, so only the names of pending
  // subfolders stay held along the path of the walk.
  for (const std::string& name : subfolders) {
    if (!ScanFolder(walk, folder + "\\" + name)) return false;
  }
  return true;
}

}  // namespace

bool FillSideTable(Side side, RunRecord& run, int limit) {
  std::vector<FileEntry>& table = side == Side::Extra ? run.extraFiles : run.internalFiles;
  table.clear();
  // Reserved address space costs no memory until rows fill it.
  table.reserve(static_cast<size_t>(limit));
  for (size_t p = 0; p < run.folderPairTable.size(); ++p) {
    FolderPair& pair = run.folderPairTable[p];
    const std::string& root = side == Side::Extra ? pair.extraRoot : pair.internalRoot;
    (side == Side::Extra ? pair.extraIdentity : pair.internalIdentity) = IdentifyFolder(root);
    ScanWalk walk{run, table, limit, static_cast<int32_t>(p + 1), root.size()};
    if (!ScanFolder(walk, root)) return false;
  }
  return true;
}

void ScanSide(Side side, RunRecord& run) {
  WriteLine(ScanningLine(side, run.folderPairMode));
  FlushConsole();
  if (!FillSideTable(side, run)) StopAtLimit(fileLimitPerRoot);
}

void StopAtLimit(int limit) {
  StopWithMessage("The limit of " + std::to_string(limit) + " files is overpassed", "Press ENTER",
                  StopColours::Current);
}
