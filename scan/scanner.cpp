#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "pairing/intake.h"
#include "pairing/pair_table.h"
#include "platform/civil_time.h"
#include "platform/files.h"
#include "scan/exclusion.h"
#include "scan/side_tables.h"

namespace {

constexpr uint32_t leftOutAttributes = attributeHidden | attributeSystem;
constexpr const char* leftOutNotice =
    "Names holding a backslash or a control character are left out in ";

bool HasWindowsText(const std::string& name) {
  for (char c : name) {
    if (c == '\\' || static_cast<unsigned char>(c) < 32) return false;
  }
  return true;
}

// What ScanFolder appends to: set by ScanSide for each pair.
std::vector<FileEntry>* scanTable = nullptr;
int32_t scanPairNo = 0;
size_t scanRootLength = 0;

const char* ScanningLine(Side side) {
  if (side == Side::Extra)
    return folderPairMode ? "Scanning folder 2 ..." : "Scanning extramemory ...";
  return folderPairMode ? "Scanning folder 1 ..." : "Scanning internal disk ...";
}

// Files go straight into the side table: the path below the root is all that
// is kept, never the full path beside it.
void AddFile(const std::string& folder, const FolderEntry& entry) {
  // One table holds every pair of a side, so it caps the count below one root too.
  if (scanTable->size() >= static_cast<size_t>(fileLimitPerRoot)) StopAtLimit(fileLimitPerRoot);
  FileEntry& file = scanTable->emplace_back();
  const size_t folderPartLength = folder.size() - scanRootLength;
  file.relPath.reserve(folderPartLength + 1 + entry.name.size());
  file.relPath.append(folder, scanRootLength, folderPartLength).append(1, '\\').append(entry.name);
  file.size = entry.size;
  file.age = DayNumber(entry.lastWrite);
  file.pairNo = scanPairNo;
}

}  // namespace

void ScanFolder(const std::string& folder) {
  std::vector<std::string> subfolders;
  {
    std::vector<FolderEntry> entries;
    if (!ListFolderEntries(folder, entries)) return;
    bool leftOutNoted = false;
    for (FolderEntry& entry : entries) {
      if (entry.name == "." || entry.name == "..") continue;
      bool isFolder = (entry.attributes & attributeDirectory) != 0;
      if (isFolder ? !includeSubfolders
                   : (entry.attributes & leftOutAttributes) != 0 || IsExcludedName(entry.name)) {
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
      AddFile(folder, entry);
    }
  }
  // The listing is released before descending, so only the names of pending
  // subfolders stay held along the path of the walk.
  for (const std::string& name : subfolders) ScanFolder(folder + "\\" + name);
}

void ScanSide(Side side) {
  WriteLine(ScanningLine(side));
  FlushConsole();
  std::vector<FileEntry>& table = side == Side::Extra ? extraFiles : internalFiles;
  table.clear();
  // Reserved address space costs no memory until rows fill it.
  table.reserve(fileLimitPerRoot);
  scanTable = &table;
  for (size_t p = 0; p < folderPairTable.size(); ++p) {
    const FolderPair& pair = folderPairTable[p];
    const std::string& root = side == Side::Extra ? pair.extraRoot : pair.internalRoot;
    scanPairNo = static_cast<int32_t>(p + 1);
    scanRootLength = root.size();
    ScanFolder(root);
  }
  scanTable = nullptr;
}
