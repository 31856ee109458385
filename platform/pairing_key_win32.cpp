#include <windows.h>

#include "platform/pairing_key.h"
#include "platform/upper_case.h"
#include "platform/utf16.h"

namespace {

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::string PairingKey(std::string_view path) {
  if (IsAscii(path)) return UpperCased(path);
  std::u16string wide = Utf16FromUtf8(path);
  // The invariant locale maps each UTF-16 unit by itself: the key keeps the
  // name's length, as the file system's own upper-case table does.
  std::u16string upper(wide.size(), u'\0');
  int length =
      LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, reinterpret_cast<LPCWSTR>(wide.data()),
                    static_cast<int>(wide.size()), reinterpret_cast<LPWSTR>(upper.data()),
                    static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (length <= 0) {
    CharUpperBuffW(reinterpret_cast<LPWSTR>(wide.data()), static_cast<DWORD>(wide.size()));
    return Utf8FromUtf16(wide);
  }
  upper.resize(static_cast<size_t>(length));
  return Utf8FromUtf16(upper);
}
