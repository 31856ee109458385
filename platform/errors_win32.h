#pragma once

#include <windows.h>

#include "platform/status.h"

// The failure of a call with a system error code, in the system's words; of
// the call that just failed, by GetLastError, taken at once: a later call
// may overwrite the thread's last error.
Status SystemFailure(DWORD code);
Status LastSystemFailure();
