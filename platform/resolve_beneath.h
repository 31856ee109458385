#pragma once

#include <string>

// Opens path below the folder root with the flags (O_CLOEXEC added) in one
// call, following no link anywhere on the path and never leaving root. -1
// with errno set; ENOSYS where the system has no such call, on which the
// caller walks down folder by folder.
int OpenBeneath(int root, const std::string& path, int flags);
