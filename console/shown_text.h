#pragma once

#include <string>
#include <string_view>

// The text as the console shows it: every control character (bytes 0 to 31
// and 127, and the C1 controls U+0080 to U+009F in UTF-8) becomes '?', so no
// name or file content can move the cursor, change colours or ring the bell.
// The line ends the console writes itself are not part of the text.
std::string ShownText(std::string_view text);

// Cells the shown text takes on a screen, each UTF-8 character by its
// CharacterCells.
size_t ShownWidth(std::string_view shown);

// The column where the shown text ends on the last of the rows it takes on
// a screen `columns` wide, when it starts a row: a character that does not
// fit the rest of a row starts the next one, as a terminal wraps it.
// `columns` when the last row is full.
size_t ShownRowEnd(std::string_view shown, size_t columns);

// The length of the text up to the end of its last whole UTF-8 character:
// a character cut at the end is left for its rest to follow.
size_t WholeCharactersLength(std::string_view text);
