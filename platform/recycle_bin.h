#pragma once

#include <string>

// Whether the files below the folder can go to a Recycle Bin, by the kind of
// its drive. False, with root set to the drive's root as the system names it,
// for a drive that has none: on Windows a removable, remote, CD or RAM drive,
// or one whose kind is unknown. True where the drive cannot be asked (each
// deletion then fails or succeeds on its own), and on POSIX, where each
// file's deletion finds the trash of its volume or fails.
bool HasRecycleBin(const std::string& folder, std::string& root);
