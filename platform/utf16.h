#pragma once

#include <string>
#include <string_view>

// The program's strings are UTF-8; Windows names are UTF-16. A name may hold
// a lone surrogate, which is no UTF-8: it is carried as the three bytes its
// code point would take, so that every name comes back to the very same name.

std::u16string Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);

// The code point of the UTF-8 sequence at text[at], and the bytes it takes in
// length; a byte that begins no valid sequence is U+FFFD of length 1.
char32_t CodePointAt(std::string_view text, size_t at, size_t& length);
// Appends the code point as UTF-8.
void AppendUtf8(std::string& text, char32_t codePoint);
