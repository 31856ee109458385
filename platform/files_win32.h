#pragma once

#include <windows.h>
#include <winternl.h>

#include <string>

#include "platform/status.h"

// Junctions and symbolic links, and a host's symbolic link under Wine; other
// reparse points (cloud files, deduplicated files) are ordinary files and
// folders to the user.
bool IsLink(DWORD attributes, DWORD reparseTag);

// The attributes and reparse tag of the entry itself, as its folder lists it;
// name, when given, gets the entry's name as listed. On failure returns a
// Status with the system's text.
Status EntryAttributes(const std::string& path, DWORD& attributes, DWORD& reparseTag,
                       std::string* name = nullptr);

// Opens a file of the name itself into file, never through a link. On
// failure, as for a folder or a link of the name, returns a Status with the
// system's text, and file is INVALID_HANDLE_VALUE.
Status OpenOwnFile(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                   HANDLE& file);

// Opens the entry of name (one name, never a path; in its own case) in the
// folder open as folder, through that handle: whatever path leads to the
// folder now. NtOpenFile with the access and options; a link of the name is
// opened itself, never followed as far as the system shows it; file gets the
// handle. On failure returns a Status with the system's text, file is
// INVALID_HANDLE_VALUE and error gets the code, as the open gives it:
// ERROR_FILE_NOT_FOUND when nothing has the name.
Status OpenInFolder(HANDLE folder, const std::string& name, ACCESS_MASK access, ULONG options,
                    HANDLE& file, DWORD& error);
