#pragma once

#include <windows.h>

#include <string>

// Junctions and symbolic links; other reparse points (cloud files,
// deduplicated files) are ordinary files and folders to the user.
bool IsLink(DWORD attributes, DWORD reparseTag);

// The attributes and reparse tag of the entry itself, as its folder lists it.
bool EntryAttributes(const std::string& path, DWORD& attributes, DWORD& reparseTag);

// Opens a file of the name itself, never through a link: a folder or a link
// of the name fails with SystemErrorText set, as any failure to open.
HANDLE OpenOwnFile(const std::string& path, DWORD access, DWORD share, DWORD disposition);

// True when a folder of the path below the root is a junction or a symbolic
// link. A scan never follows one, so nothing may be written through it into
// files that were never compared.
bool CrossesLink(const std::string& root, const std::string& path);
