#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tree_path.h"

// The record of one run, made by the run driver and handed down the phases:
// each phase reads the fields it needs and fills those it makes. The tables of
// every phase are declared here, beside the record that holds them, so that a
// phase of any folder can take the record; the functions and limits of each
// table stay with the phase that fills it. Lists are numbered from 1: entry k
// is index k - 1.

struct FolderPair {
  std::string internalRoot;  // folder 1 in folder-pair mode
  std::string extraRoot;     // folder 2 in folder-pair mode
  // The roots as the scan found them: a copy or deletion goes only into these.
  FolderIdentity internalIdentity;
  FolderIdentity extraIdentity;
};

enum class Side { Extra, Internal };

// The relPath texts of one side table, one after the other in large blocks
// rather than one heap block each. A block never moves, so the rows' views
// stay valid while the table grows and when the record moves.
struct PathStore {
  std::vector<std::unique_ptr<char[]>> blocks;
  char* next = nullptr;  // the first free byte of the last block
  size_t free = 0;       // bytes left there
};

// Fields ordered to keep the row small: a side table holds up to 200000 of them.
// The upper-cased key of relPath is not stored; the comparison forms it as it
// hashes and compares.
struct FileEntry {
  std::string_view
      relPath;        // below the pair's root, beginning with a backslash; in the side's PathStore
  uint64_t size = 0;  // the full length
  double age = 0;     // day number of the local last-write time
  int32_t pairNo = 0;
  bool matched = false;  // extraFiles only: paired with an internal file
};

struct ExclusionRules {
  std::vector<std::string> namePrefixes;
  std::vector<std::string> excludedSuffixes;
  std::vector<std::string> sizeOnlySuffixes;
};

struct ResultEntry {
  int32_t pairNo = 0;
  std::string relPath;
  uint64_t size = 0;
  // Updated lists: the partner's relPath on the other side, which a copy
  // replaces under its own name (it may differ from relPath in case).
  std::string partnerPath;
};

struct ResultLists {
  std::vector<ResultEntry> newInternal;
  std::vector<ResultEntry> updatedInternal;
  std::vector<ResultEntry> newExtra;
  std::vector<ResultEntry> updatedExtra;
  // Files of equal age and unequal size: the internal side's files.
  std::vector<ResultEntry> conflicts;
  int32_t equalCount = 0;
};

struct UnprocessedLog {
  std::vector<std::string> lines;
  // Said once per run: the log is full and keeps no more lines.
  bool fullNoticeWritten = false;
  // Written to its file at most once, at whichever end the run takes.
  bool written = false;
};

struct RunRecord {
  // The "Date and time: " line the run began with; the help screen shows it again.
  std::string startLine;
  std::vector<std::string> folderPaths;  // entry k of the command line is folderPaths[k - 1]
  std::string activeRoot;
  // The active root as the run found it: the program's own files go only there.
  FolderIdentity activeRootIdentity;
  bool folderPairMode = false;
  std::vector<FolderPair> folderPairTable;  // pairNo k is folderPairTable[k - 1]
  bool includeSubfolders = false;
  ExclusionRules exclusionRules;
  std::vector<FileEntry> internalFiles;
  std::vector<FileEntry> extraFiles;
  PathStore internalPaths;  // the relPaths of internalFiles
  PathStore extraPaths;     // the relPaths of extraFiles
  ResultLists resultLists;
  UnprocessedLog unprocessedLog;
};
