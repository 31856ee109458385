#pragma once

#include <string>

// The path from "/" of the folder open as folder, as the kernel knows the
// descriptor; where the system cannot tell that, the real path of host, the
// host path the folder was opened by. Empty when it cannot be had.
std::string PathOfOpenFolder(int folder, const std::string& host);
