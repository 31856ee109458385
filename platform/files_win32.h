#pragma once

#include <windows.h>
#include <winternl.h>

#include <string>

// Junctions and symbolic links, and a host's symbolic link under Wine; other
// reparse points (cloud files, deduplicated files) are ordinary files and
// folders to the user.
bool IsLink(DWORD attributes, DWORD reparseTag);

// The attributes and reparse tag of the entry itself, as its folder lists it;
// name, when given, gets the entry's name as listed.
bool EntryAttributes(const std::string& path, DWORD& attributes, DWORD& reparseTag,
                     std::string* name = nullptr);

// Opens a file of the name itself, never through a link: a folder or a link
// of the name fails with SystemErrorText set, as any failure to open.
HANDLE OpenOwnFile(const std::string& path, DWORD access, DWORD share, DWORD disposition);

// Opens the entry of name (one name, never a path; in its own case) in the
// folder open as folder, through that handle: whatever path leads to the
// folder now. NtOpenFile with the access and options; a link of the name is
// opened itself, never followed as far as the system shows it. Fails, with
// SystemErrorText set and error given the code, as the open does:
// ERROR_FILE_NOT_FOUND when nothing has the name.
HANDLE OpenInFolder(HANDLE folder, const std::string& name, ACCESS_MASK access, ULONG options,
                    DWORD& error);
