#include <locale.h>
#include <wctype.h>

#include "platform/pairing_key.h"
#include "platform/upper_case.h"
#include "platform/utf16.h"

namespace {

// The C library maps wide characters by the locale's character type; any
// UTF-8 locale holds the whole of Unicode, whatever the user's own locale is.
locale_t Utf8Locale() {
  static const locale_t locale = [] {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      if (locale_t found = newlocale(LC_CTYPE_MASK, name, locale_t{})) return found;
    }
    return locale_t{};
  }();
  return locale;
}

}  // namespace

std::string PairingKey(std::string_view path) {
  const locale_t locale = Utf8Locale();
  std::string key;
  key.reserve(path.size());
  for (size_t at = 0, length = 0; at < path.size(); at += length) {
    const auto byte = static_cast<unsigned char>(path[at]);
    if (byte < 0x80 || locale == locale_t{}) {
      key += UpperLetter(path[at]);
      length = 1;
      continue;
    }
    const char32_t point = CodePointAt(path, at, length);
    if (point == 0xFFFD && length == 1) {
      key += path[at];
      continue;
    }
    AppendUtf8(key, static_cast<char32_t>(towupper_l(static_cast<wint_t>(point), locale)));
  }
  return key;
}
