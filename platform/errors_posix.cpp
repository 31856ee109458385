#include <cstring>

#include "platform/files.h"
#include "platform/host_posix.h"
#include "platform/system_message.h"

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
