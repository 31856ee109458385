#include "console/shown_text.h"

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

size_t ShownWidth(std::string_view shown) {
  size_t width = 0;
  for (char c : shown) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  }
  return width;
}

size_t WholeCharactersLength(std::string_view text) {
  auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  size_t end = text.size();
  size_t lead = end;
  while (lead > 0 && end - lead < 3 && continuation(text[lead - 1])) --lead;
  if (lead == 0) return end;
  auto byte = static_cast<unsigned char>(text[lead - 1]);
  size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
  return end - (lead - 1) < needed ? lead - 1 : end;
}
