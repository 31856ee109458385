#include "platform/errors_win32.h"

#include <algorithm>

#include "platform/wide_win32.h"

namespace {

// The system's text of the code, trimmed.
std::string TextOfCode(DWORD code) {
  constexpr size_t longestMessage = 256;
  wchar_t* text = nullptr;
  // The system sizes the buffer: a fixed one would fail a longer message.
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return "System error " + std::to_string(code);
  // At most 256 characters as the system counts them, UTF-16 units, and
  // never half of a pair.
  size_t cut = std::min<size_t>(length, longestMessage);
  if (cut < length && IS_HIGH_SURROGATE(text[cut - 1])) --cut;
  std::string message = Narrow(std::wstring_view(text, cut));
  LocalFree(text);
  return TrimSystemMessage(message);
}

}  // namespace

Status SystemFailure(DWORD code) {
  return Status::Failure(TextOfCode(code));
}

Status LastSystemFailure() {
  return SystemFailure(GetLastError());
}
