#pragma once

#include <string>

#include "pairing/run_record.h"
#include "platform/status.h"

// The four result lists, each with its count line and at most maximum
// numbered lines. With an empty name the lists go to the console; otherwise
// the named file is created and written. On failure, when the file cannot be
// written, returns a Status with the system's text.
Status WriteFileLists(const RunRecord& run, const std::string& fileName, int maximum);
// The equal count and the lists on the screen, 32 lines each at most.
void ShowFileLists(const RunRecord& run);
// Asks for a file name until a new list file in the active root is written.
void SaveFileLists(const RunRecord& run);
