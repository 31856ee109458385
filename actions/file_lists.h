#pragma once

#include <string>

// With an empty name the lists go to the console; otherwise the named file is
// created and written. False, with SystemErrorText set, when the file cannot
// be written.
bool WriteFileLists(const std::string& fileName, int maximum);
// One numbered line to the destination of the running WriteFileLists.
void WriteListLine(int number, const std::string& fullPath);
void ShowFileLists();
void SaveFileLists();
