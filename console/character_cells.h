#pragma once

// The cells of a terminal or console that a character takes: 2 for a wide
// one (CJK ideographs, kana, hangul, fullwidth forms, most emoji), 0 for one
// that joins the character before it (a combining accent, a zero-width
// joiner), 1 for any other.
int CharacterCells(char32_t code);
