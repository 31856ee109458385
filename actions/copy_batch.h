#pragma once

#include <cstdint>
#include <string>

enum class CopyDirection { ToExtra, ToInternal };

void RunCopyBatch(CopyDirection direction);
void CopyOneFile(const std::string& source, const std::string& target);
std::string SizeText(uint64_t size);
