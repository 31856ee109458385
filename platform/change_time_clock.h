#pragma once

#include <time.h>

// Now, read from the clock that a file system takes change times from, so
// that a change time before it belongs to a tick that has passed. False
// where that clock is unknown: then no time can be said to have passed.
bool ChangeTimeClockNow(struct timespec& now);
