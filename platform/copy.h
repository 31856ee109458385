#pragma once

#include <string>

// Copies contents, attributes (permission bits) and last-write time, replacing
// an existing target. The copy goes to a temporary name in the target folder
// first, so a failed copy never leaves a truncated file in place of the
// target, and the temporary is removed again. A target that an overwrite
// could not replace (a folder, a read-only file) fails before anything is
// written. False, with SystemErrorText set (errors.h), on any failure.
bool CopyFileFailSafe(const std::string& source, const std::string& target);
