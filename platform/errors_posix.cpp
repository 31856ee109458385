#include "platform/errors_posix.h"

#include <cstring>

#include "platform/errors.h"

namespace {
// One per thread: the two sides are scanned at once.
thread_local std::string lastError;
}  // namespace

void SetSystemError(int errorNumber) {
  lastError = TrimSystemMessage(std::strerror(errorNumber));
}

void SetSystemErrorText(const std::string& message) {
  lastError = TrimSystemMessage(message);
}

std::string SystemErrorText() {
  return lastError;
}

Status SystemFailure(int errorNumber) {
  return Status::Failure(TrimSystemMessage(std::strerror(errorNumber)));
}
