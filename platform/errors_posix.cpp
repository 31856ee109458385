/*
 * Turns an errno value into a failed Status holding strerror's trimmed text.
 */
#include "platform/errors_posix.h"

#include <cstring>

Status SystemFailure(int errorNumber) {
  return Status::Failure(TrimSystemMessage(std::strerror(errorNumber)));
}
