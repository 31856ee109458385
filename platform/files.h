#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_time.h"

// Paths are Windows texts throughout: a drive letter, a colon, backslashes.

inline constexpr uint32_t attributeHidden = 0x02;
inline constexpr uint32_t attributeSystem = 0x04;
inline constexpr uint32_t attributeDirectory = 0x10;

struct FolderEntry {
  std::string name;
  uint32_t attributes = 0;  // attributeHidden, attributeSystem, attributeDirectory
  uint64_t size = 0;        // the full length
  DosTime lastWrite;        // local time, 2-second steps, one UTC offset per process
};

// Every entry of the folder ("." and ".." included) in listing order. False,
// with nothing listed, when the folder cannot be opened.
bool ListFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries);

bool IsExistingFile(const std::string& path);
// A trailing backslash is allowed.
bool IsExistingFolder(const std::string& path);
// Creates every missing folder of the path, outermost first; true when the
// whole path exists afterwards.
bool CreateFolderPath(const std::string& path);

// True when a folder of the path below the root is a symbolic link (a
// junction on Windows). A scan never follows one, so nothing may be written
// through it into files that were never compared.
bool CrossesLink(const std::string& root, const std::string& path);

// Copies contents, attributes (permission bits) and last-write time, replacing
// an existing target. The copy goes to a temporary name in the target folder
// first, so a failed copy never leaves a truncated file in place of the target.
bool CopyFileFailSafe(const std::string& source, const std::string& target);

// Deletes one file, to the Recycle Bin when recycle is true, finally otherwise.
// A recycle that cannot be done fails; it never deletes for good instead.
bool DeleteFileEntry(const std::string& path, bool recycle);

// The message of the last failed operation of this layer: trailing blanks,
// line ends and full stops removed.
std::string SystemErrorText();

// The user's documents folder without a trailing backslash; empty when the
// system cannot name it.
std::string DocumentsFolder();

enum class WriteMode { Create, Append };
// Reads every line (LF or CR LF ends a line, a lone CR is dropped, character
// 26 ends the file). False when the file cannot be opened or read.
bool ReadTextFile(const std::string& path, std::vector<std::string>& lines);
// Writes the lines with CR LF ends into a new file (none of that name may
// exist) or at the end of an existing one. False, with SystemErrorText set, on
// any failure; a new file that failed is removed again.
bool WriteTextFile(const std::string& path, const std::vector<std::string>& lines, WriteMode mode);
