#pragma once

#include <string>

// Renames name in folder from to target in folder to, never replacing an
// entry there: 0, or -1 with errno set (EEXIST for a target that exists).
// Where the system or the file system has no rename that refuses to replace
// (RENAME_NOREPLACE), RenameNewAfterLook does it.
int RenameNew(int from, const std::string& name, int to, const std::string& target);
// The same by a look at the target's name just before a plain rename: an
// entry made between the two is replaced.
int RenameNewAfterLook(int from, const std::string& name, int to, const std::string& target);
