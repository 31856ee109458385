#pragma once

#include <sys/types.h>

#include <string>

// A new file made without a name in a folder, written whole and then named:
// a killed copy leaves nothing behind.

// Whether this process can name an unnamed file at all.
bool MayNameUnnamedFiles();
// The unnamed file in folder, open for writing, with the mode; -1 with errno
// set, EOPNOTSUPP, EISDIR or EINVAL where the file system or the system
// makes none (the caller then writes a named temporary).
int OpenUnnamedFile(int folder, mode_t mode);
// Names the open unnamed file; false with errno set.
bool NameUnnamed(int file, int folder, const std::string& name);
