#pragma once

#include <string>
#include <string_view>

// A typed menu line as a symbol: letters upper-cased and, in folder-pair mode,
// the numeric forms turned into their letter forms. The line is not trimmed.
std::string MenuSymbol(std::string_view line, bool folderPairMode);
// S, CM, MC, CR, C0, MR, M0 or X.
bool IsMenuSymbol(std::string_view symbol);
