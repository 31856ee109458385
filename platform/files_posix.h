#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

// Every byte of a regular file named by its host path; false, with the error
// set, when it cannot be opened as one or read.
bool ReadHostFile(const std::string& host, std::string& bytes);
// The entries of an open folder, as ListFolderEntries gives them, read once;
// the handle stays open for the caller.
bool ListOpenFolder(int folder, std::vector<FolderEntry>& entries);
