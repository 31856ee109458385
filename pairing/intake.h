#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int folderPathCapacity = 1000;

// Filled by ReadCommandLine; entry k of the text is folderPaths[k - 1].
extern std::vector<std::string> folderPaths;
extern std::string activeRoot;
extern bool folderPairMode;

// Returns the number of folderPaths entries; 0 when the command line holds no
// argument (the run driver then shows the help screen). Stops the run on a bad
// command line.
int ReadCommandLine();
bool IsFolderLine(std::string_view line);
