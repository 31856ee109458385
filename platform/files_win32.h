#pragma once

#include <windows.h>

#include <string>

// Junctions and symbolic links; other reparse points (cloud files,
// deduplicated files) are ordinary files and folders to the user.
bool IsLink(DWORD attributes, DWORD reparseTag);

// The attributes and reparse tag of the entry itself, as its folder lists it;
// name, when given, gets the entry's name as listed.
bool EntryAttributes(const std::string& path, DWORD& attributes, DWORD& reparseTag,
                     std::string* name = nullptr);

// Opens a file of the name itself, never through a link: a folder or a link
// of the name fails with SystemErrorText set, as any failure to open.
HANDLE OpenOwnFile(const std::string& path, DWORD access, DWORD share, DWORD disposition);
