#pragma once

#include <vector>

#include "platform/drive_text.h"

// The mounts of this process, as the kernel's mountinfo table lists them.
// Empty where the system keeps no such table: the drive of an argument is
// then looked for from "/" alone, and a bind mount is not seen as a second
// place of its folder.
std::vector<MountInfo> ReadMountTable();
