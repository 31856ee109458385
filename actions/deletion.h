#pragma once

#include <string>

#include "scan/side_tables.h"

void RunDeletion(Side side, bool recycle);
bool DeleteOneFile(const std::string& fullPath, bool recycle);
