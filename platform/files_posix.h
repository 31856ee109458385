#pragma once

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/status.h"

// Every byte of a regular file named by its host path. On failure, when it
// cannot be opened as one or read, returns a Status with the system's text.
Status ReadHostFile(const std::string& host, std::string& bytes);
// The entries of an open folder, as ListFolderEntries gives them, read once;
// the handle stays open for the caller. Failures as ListFolderEntries'.
Status ListOpenFolder(int folder, std::vector<FolderEntry>& entries);
