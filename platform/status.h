#pragma once

#include <string>
#include <utility>

// The outcome of a call that can fail: success, or the failure's message,
// made where the failure happened, with its context and the system's text,
// as the program shows it. Handed back to the caller; nothing is read
// afterwards from a last error that a later call may have overwritten.
class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  static Status Failure(std::string message);

  bool ok() const { return !failed_; }
  // Empty on success.
  const std::string& message() const { return message_; }

 private:
  bool failed_ = false;
  std::string message_;
};

// A system's message as the program shows it: trailing blanks, line ends and
// full stops removed.
std::string TrimSystemMessage(std::string message);
