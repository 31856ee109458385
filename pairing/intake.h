#pragma once

#include "pairing/run_record.h"

inline constexpr int folderPathCapacity = 1000;

// Fills folderPaths, activeRoot and folderPairMode from the command line;
// folderPaths stays empty when the command line holds no argument (the run
// driver then shows the help screen). Stops the run on a bad command line.
void ReadCommandLine(RunRecord& run);
