#pragma once

#include <string>

#include "platform/status.h"

// Sets what SystemErrorText gives: the system's text of an errno value, or a
// message of its own (GIO's).
void SetSystemError(int errorNumber);
void SetSystemErrorText(const std::string& message);

// The failure of a call that set errno, in the system's words.
Status SystemFailure(int errorNumber);
