#pragma once

#include "platform/status.h"

// The failure of a call that set errno, in the system's words.
Status SystemFailure(int errorNumber);
