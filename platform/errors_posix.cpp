#include "platform/errors_posix.h"

#include <cstring>

#include "platform/errors.h"

namespace {
std::string lastError;
}

void SetSystemError(int errorNumber) {
  lastError = TrimSystemMessage(std::strerror(errorNumber));
}

void SetSystemErrorText(const std::string& message) {
  lastError = TrimSystemMessage(message);
}

std::string SystemErrorText() {
  return lastError;
}
