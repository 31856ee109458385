#pragma once

#include <cstdint>
#include <string>

enum class CopyDirection { ToExtra, ToInternal };

void RunCopyBatch(CopyDirection direction);
// targetRoot is the root of the pair on the target side: no folder link below
// it is written through.
void CopyOneFile(const std::string& source, const std::string& target,
                 const std::string& targetRoot);
std::string SizeText(uint64_t size);
