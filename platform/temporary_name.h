#pragma once

#include <string>
#include <string_view>

// The program's temporary beside a target file: one short ASCII form that
// every file system takes and no user picks, the same for the same target's
// name, so that what a killed copy left is found again by the next copy of
// that file and by the scan of its folder.

// The temporary's name for the target's file name.
std::string TemporaryName(std::string_view targetName);
// True for a name of exactly that form, whatever target it was made for.
bool IsTemporaryName(std::string_view name);
