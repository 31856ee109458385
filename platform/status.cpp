/*
 * Builds failed outcomes and tidies the ends of system texts.
 */
#include "platform/status.h"

Status Status::Failure(std::string message) {
  Status status;
  // The flag alone marks a failure, so one with an empty message still counts.
  status.failed_ = true;
  status.message_ = std::move(message);
  return status;
}

std::string TrimSystemMessage(std::string message) {
  while (!message.empty()) {
    char last = message.back();
    // Stops at the first other character from the end, so the full stop in "a.txt not found"
    // stays.
    if (last != ' ' && last != '\t' && last != '\r' && last != '\n' && last != '.') break;
    message.pop_back();
  }
  return message;
}
