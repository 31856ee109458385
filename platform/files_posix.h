#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/files.h"

// Opens the file of a Windows text for reading; -1, with the error set, when
// it cannot be opened or is no regular file (a fifo or a folder in its place).
int OpenRegularFile(const std::string& text, struct stat& status);
// The same for a host path.
int OpenRegularHostFile(const std::string& host, struct stat& status);
// Every byte of a regular file named by its host path; false, with the error
// set, when it cannot be opened as one or read.
bool ReadHostFile(const std::string& host, std::string& bytes);
// The entries of an open folder, as ListFolderEntries gives them, read once;
// the handle stays open for the caller.
bool ListOpenFolder(int folder, std::vector<FolderEntry>& entries);
