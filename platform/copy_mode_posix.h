#pragma once

#include <sys/stat.h>

#include <string>

// The permission bits for the copy of an open source file with the given
// status to name in folder: the source's own where its file system keeps
// Unix bits; from a stick without them (FAT, exFAT, NTFS), 0666 less the
// creation mask for a new file and the partner's bits for one that replaces
// its partner. Never set-id or sticky bits.
mode_t CopyMode(const struct stat& source, int folder, const std::string& name,
                bool replacesPartner);
