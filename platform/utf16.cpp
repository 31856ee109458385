/*
 * Converts between UTF-8 and UTF-16 one code point at a time. Going wide, CodePointAt decodes each
 * sequence and reports its length, by which the loop steps on; going narrow, surrogate pairs are
 * joined first and AppendUtf8 writes the bytes. Lone surrogates survive both directions, while
 * bytes that are no UTF-8 turn into U+FFFD and cannot be recovered.
 */
#include "platform/utf16.h"

namespace {

constexpr char32_t replacement = 0xFFFD;

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

char32_t CodePointAt(std::string_view text, size_t at, size_t& length) {
  length = 1;
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return lead;
  // C0 and C1 could only begin overlong forms, so they count as no lead, like the continuation
  // bytes.
  size_t count = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (count == 0 || lead > 0xF4 || at + count > text.size()) return replacement;
  char32_t point = lead & (0x7F >> count);
  for (size_t i = 1; i < count; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    // length is still 1 here, so the caller resumes at the very next byte and a valid character
    // after a broken sequence is not swallowed.
    if (!IsContinuation(byte)) return replacement;
    point = point << 6 | (byte & 0x3F);
  }
  // Overlong forms and points past U+10FFFF are no UTF-8; a surrogate's
  // three bytes are taken, as a name may hold one alone.
  constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < smallest[count] || point > 0x10FFFF) return replacement;
  length = count;
  return point;
}

void AppendUtf8(std::string& text, char32_t point) {
  auto put = [&](char32_t byte) { text += static_cast<char>(byte); };
  if (point < 0x80) {
    put(point);
  } else if (point < 0x800) {
    put(0xC0 | point >> 6);
    put(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    put(0xE0 | point >> 12);
    put(0x80 | (point >> 6 & 0x3F));
    put(0x80 | (point & 0x3F));
  } else {
    put(0xF0 | point >> 18);
    put(0x80 | (point >> 12 & 0x3F));
    put(0x80 | (point >> 6 & 0x3F));
    put(0x80 | (point & 0x3F));
  }
}

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string wide;
  wide.reserve(text.size());
  for (size_t at = 0, length = 0; at < text.size(); at += length) {
    char32_t point = CodePointAt(text, at, length);
    if (point < 0x10000) {
      wide += static_cast<char16_t>(point);
    } else {
      point -= 0x10000;
      // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give D83D and its lower ten, 0x200,
      // give DE00.
      wide += static_cast<char16_t>(0xD800 | point >> 10);
      wide += static_cast<char16_t>(0xDC00 | (point & 0x3FF));
    }
  }
  return wide;
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    // A surrogate without its partner stays as it is and takes AppendUtf8's three-byte branch.
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      unit = 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    AppendUtf8(narrow, unit);
  }
  return narrow;
}
