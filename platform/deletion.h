#pragma once

#include <string>

// Deletes one file, to the Recycle Bin when recycle is true, finally otherwise.
// A recycle that cannot be done fails; it never deletes for good instead. A
// folder of the name is never removed. False, with SystemErrorText set
// (errors.h), on any failure.
bool DeleteFileEntry(const std::string& path, bool recycle);
