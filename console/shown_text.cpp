/*
 * Makes text fit to show on a terminal and measures the cells it takes. ShownText replaces the
 * control characters; ShownWidth and ShownRowEnd take text in that form and walk it through
 * ForEachCharacter, which decodes UTF-8 and asks CharacterCells for each width.
 * WholeCharactersLength works apart from these and looks back over the last few bytes only.
 */
#include "console/shown_text.h"

#include "console/character_cells.h"

namespace {

constexpr unsigned char deleteByte = 127;
constexpr unsigned char c1Lead = 0xC2;
constexpr unsigned char c1First = 0x80, c1Last = 0x9F;

bool IsControlByte(unsigned char byte) {
  return byte < 32 || byte == deleteByte;
}

}  // namespace

std::string ShownText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (IsControlByte(byte)) {
      shown += '?';
      continue;
    }
    // A terminal reads U+009B as the start of a control sequence, as it does ESC [.
    auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (byte == c1Lead && next >= c1First && next <= c1Last) {
      shown += '?';
      ++i;
      continue;
    }
    shown += text[i];
  }
  return shown;
}

// Calls cells(n) for each character of the text with the cells it takes.
template <typename Cells>
void ForEachCharacter(std::string_view text, Cells cells) {
  for (size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    // The mask keeps the lead byte's own bits of the code: for length 3 it is 0x0F, so 0xE6 gives
    // 6.
    char32_t code = length == 1 ? byte : byte & (0x7F >> length);
    size_t k = 1;
    for (; k < length && i + k < text.size(); ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) break;
      code = (code << 6) | (next & 0x3F);
    }
    // A byte that starts no whole character takes a cell of its own.
    if (k < length) {
      code = byte;
      k = 1;
    }
    cells(CharacterCells(code));
    i += k;
  }
}

size_t ShownWidth(std::string_view shown) {
  size_t width = 0;
  ForEachCharacter(shown, [&](int cells) { width += static_cast<size_t>(cells); });
  return width;
}

size_t ShownRowEnd(std::string_view shown, size_t columns) {
  size_t end = 0;
  ForEachCharacter(shown, [&](int cells) {
    auto width = static_cast<size_t>(cells);
    // A character without width never wraps, so an accent stays on a full row.
    if (width > 0 && end + width > columns) end = 0;
    end += width;
  });
  return end;
}

size_t WholeCharactersLength(std::string_view text) {
  auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  size_t end = text.size();
  size_t lead = end;
  while (lead > 0 && end - lead < 3 && continuation(text[lead - 1])) --lead;
  // Empty text, or one to three continuation bytes alone: no lead byte to wait for.
  if (lead == 0) return end;
  auto byte = static_cast<unsigned char>(text[lead - 1]);
  size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
  // For "a\xe2\x82" lead stops at 2; two bytes stand where three are needed, so the result is 1.
  return end - (lead - 1) < needed ? lead - 1 : end;
}
