#pragma once

#include <string>

// Sets what SystemErrorText gives: the system's text of an errno value, or a
// message of its own (GIO's).
void SetSystemError(int errorNumber);
void SetSystemErrorText(const std::string& message);
