#pragma once

#include <windows.h>

#include <string>

#include "platform/status.h"

// Keep the code of a failed operation for SystemErrorText, taken at once:
// later calls may overwrite the thread's last error before the caller asks
// for the text. Both give false, for "return Fail(...)".
bool Fail(DWORD code);
bool FailWithLastError();
// A failure told by a message of the program's own, in place of a code's.
bool FailWithText(const std::string& message);

// The failure of a call with a system error code, in the system's words; of
// the call that just failed, by GetLastError, taken at once.
Status SystemFailure(DWORD code);
Status LastSystemFailure();
