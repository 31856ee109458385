#pragma once

// Renames from to to in folder unless an entry of that name stands there,
// in one step. False with errno set: EEXIST for a name taken; EINVAL, ENOSYS
// or EOPNOTSUPP where the file system or the system has no such rename (the
// caller then links, or looks before it renames).
bool RenameNoReplace(int folder, const char* from, const char* to);
