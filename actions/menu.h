#pragma once

#include <string>
#include <string_view>

#include "pairing/run_record.h"

// The menu of control symbols: drawn, read and performed until X is typed or
// nothing is left to copy or delete. Returns at once when no file can be
// copied.
void RunCommandMenu(RunRecord& run);
// A menu line whose first character is its symbol, highlighted; a text of
// fewer than two characters writes nothing.
void WriteMenuLine1(std::string_view text);
// The same for a symbol of two characters.
void WriteMenuLine2(std::string_view text);

// A typed menu line as a symbol: letters upper-cased and, in folder-pair mode,
// the numeric forms turned into their letter forms. The line is not trimmed.
std::string MenuSymbol(std::string_view line, bool folderPairMode);
// The symbol as the menu shows it: its numeric form in folder-pair mode.
std::string_view ShownSymbol(std::string_view symbol, bool folderPairMode);
// S, CM, MC, CR, C0, MR, M0 or X.
bool IsMenuSymbol(std::string_view symbol);
