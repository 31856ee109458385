#pragma once

#include <string>

void WriteFileLists(const std::string& fileName, int maximum);
void WriteListLine(int number, const std::string& fullPath);
void ShowFileLists();
void SaveFileLists();
