#pragma once

#include <dirent.h>

// True when the entry that the listing just read is a folder, never through
// a link. Where the listing tells the kind (d_type), it is taken from there;
// else IsFolderByLook examines the entry.
bool IsFolderEntry(DIR* listing, const struct dirent& entry);
// The same by a look at the entry of the name in the listing's folder.
bool IsFolderByLook(DIR* listing, const char* name);
