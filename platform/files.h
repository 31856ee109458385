#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/civil_time.h"
#include "platform/status.h"
#include "platform/tree_path.h"

// Paths are Windows texts in UTF-8 throughout: a drive letter, a colon,
// backslashes.

inline constexpr uint32_t attributeHidden = 0x02;
inline constexpr uint32_t attributeSystem = 0x04;
inline constexpr uint32_t attributeDirectory = 0x10;

struct FolderEntry {
  std::string name;
  uint32_t attributes = 0;  // attributeHidden, attributeSystem, attributeDirectory
  uint64_t size = 0;        // the full length
  CivilTime lastWrite;      // local time, 2-second steps, one UTC offset per process
};

// Every entry of the folder ("." and ".." included) in listing order. On
// failure, with nothing listed, returns a Status with the system's text.
Status ListFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries);

bool IsExistingFile(const std::string& path);
// A trailing backslash is allowed.
bool IsExistingFolder(const std::string& path);
// Creates every missing folder of the path, outermost first. Unless the
// whole path exists afterwards, returns a Status with the system's text of
// the last folder that could not be made.
Status CreateFolderPath(const std::string& path);

enum class WriteMode { Create, Append };
// Reads every line by the text-line rule (text_lines.h). On failure returns
// a Status with the system's text.
Status ReadTextFile(const std::string& path, std::vector<std::string>& lines);
// Writes the lines with CR LF ends into a new file (none of that name may
// exist) or at the end of an existing one. On failure returns a Status with
// the system's text; a new file that failed is removed again, an existing one
// keeps what it held.
Status WriteTextFile(const std::string& path, const std::vector<std::string>& lines,
                     WriteMode mode);
// As WriteTextFile, for one of the program's own files at path in root: fails
// first when root is no longer the folder of rootIdentity, as when a stick was
// pulled out or unmounted and left its empty mount point on another disk:
// then returns RootNotAsBegunFailure, on every target.
Status WriteOwnTextFile(const std::string& root, const FolderIdentity& rootIdentity,
                        const std::string& path, const std::vector<std::string>& lines,
                        WriteMode mode);
// The failure of a program file whose root is no longer the folder of the
// identity the run took of it.
Status RootNotAsBegunFailure(const std::string& root);
