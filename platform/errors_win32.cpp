#include "platform/errors_win32.h"

#include <algorithm>

#include "platform/errors.h"

namespace {
// One per thread: the two sides are scanned at once.
thread_local DWORD lastErrorCode = 0;
}  // namespace

bool Fail(DWORD code) {
  lastErrorCode = code;
  return false;
}

bool FailWithLastError() {
  return Fail(GetLastError());
}

std::string SystemErrorText() {
  constexpr DWORD longestMessage = 256;
  char* text = nullptr;
  // The system sizes the buffer: a fixed one would fail a longer message.
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, lastErrorCode, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return "System error " + std::to_string(lastErrorCode);
  std::string message(text, std::min(length, longestMessage));
  LocalFree(text);
  return TrimSystemMessage(message);
}
