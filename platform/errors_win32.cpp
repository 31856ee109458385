#include "platform/errors_win32.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/wide_win32.h"

namespace {
// One per thread: the two sides are scanned at once.
thread_local DWORD lastErrorCode = 0;
thread_local std::string ownText;
}  // namespace

bool Fail(DWORD code) {
  lastErrorCode = code;
  ownText.clear();
  return false;
}

bool FailWithText(const std::string& message) {
  ownText = TrimSystemMessage(message);
  return false;
}

bool FailWithLastError() {
  return Fail(GetLastError());
}

std::string SystemErrorText() {
  if (!ownText.empty()) return ownText;
  constexpr size_t longestMessage = 256;
  wchar_t* text = nullptr;
  // The system sizes the buffer: a fixed one would fail a longer message.
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, lastErrorCode, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return "System error " + std::to_string(lastErrorCode);
  std::string message = Narrow(std::wstring_view(text, length));
  LocalFree(text);
  // Cut at a character's start, never inside one.
  size_t cut = std::min(message.size(), longestMessage);
  while (cut < message.size() && (static_cast<unsigned char>(message[cut]) & 0xC0) == 0x80) --cut;
  message.resize(cut);
  return TrimSystemMessage(message);
}
