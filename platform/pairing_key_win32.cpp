#include <windows.h>

#include "platform/pairing_key.h"
#include "platform/upper_case.h"
#include "platform/wide_win32.h"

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
  std::wstring wide = Wide(path);
  // The invariant locale maps each UTF-16 unit by itself: the key keeps the
  // name's length, as the file system's own upper-case table does.
  std::wstring upper(wide.size(), L'\0');
  const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(),
                                   static_cast<int>(wide.size()), upper.data(),
                                   static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (length > 0) {
    upper.resize(static_cast<size_t>(length));
    return Narrow(upper);
  }
  CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return Narrow(wide);
}
