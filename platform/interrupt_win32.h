#pragma once

#include <windows.h>

// True once an interruption came, waiting up to the given time for one under
// way: the console's control handler runs on a thread of its own, which
// nothing orders before the return of a read that the same key broke off.
bool AwaitInterruption(DWORD milliseconds);

// Waits until the input handle has input or an interruption came; true for
// the interruption.
bool AwaitInputOrInterruption(HANDLE input);
