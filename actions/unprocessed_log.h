#pragma once

#include <string>
#include <vector>

inline constexpr int unprocessedCapacity = 100000;

extern std::vector<std::string> unprocessedLog;

void AddUnprocessed(const std::string& line);
void WriteUnprocessedLog();
