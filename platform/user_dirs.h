#pragma once

#include <string>

// The documents folder that a user-dirs.dirs text sets (XDG_DOCUMENTS_DIR,
// "$HOME/..." or an absolute path, the last setting winning); empty when it
// sets none.
std::string DocumentsDirOfUserDirs(const std::string& text, const std::string& home);
