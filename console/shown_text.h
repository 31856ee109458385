#pragma once

#include <string>
#include <string_view>

// The text as the console shows it: every control character (bytes 0 to 31
// and 127, and the C1 controls U+0080 to U+009F in UTF-8) becomes '?', so no
// name or file content can move the cursor, change colours or ring the bell.
// The line ends the console writes itself are not part of the text.
std::string ShownText(std::string_view text);

// Cells the shown text takes on a screen: one per character, a UTF-8
// character counted once.
size_t ShownWidth(std::string_view shown);

// The length of the text up to the end of its last whole UTF-8 character:
// a character cut at the end is left for its rest to follow.
size_t WholeCharactersLength(std::string_view text);
