#include <windows.h>

#include "platform/interrupt.h"
#include "platform/interrupt_win32.h"

namespace {

volatile LONG interrupted = 0;
// Set with interrupted, for a wait on it.
HANDLE interruption = nullptr;
// How long the closing window waits for the run to end in order; the system
// ends the process itself a few seconds after the close.
constexpr DWORD closeWaitMilliseconds = 4000;

BOOL WINAPI NoteInterruption(DWORD event) {
  InterlockedExchange(&interrupted, 1);
  if (interruption != nullptr) SetEvent(interruption);
  // On a close the process ends once this returns: the run gets its time first.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    Sleep(closeWaitMilliseconds);
  }
  return TRUE;
}

}  // namespace

void WatchInterruptions() {
  interruption = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(NoteInterruption, TRUE);
}

bool Interrupted() {
  return InterlockedCompareExchange(&interrupted, 0, 0) != 0;
}

bool AwaitInterruption(DWORD milliseconds) {
  if (Interrupted()) return true;
  if (interruption != nullptr) WaitForSingleObject(interruption, milliseconds);
  return Interrupted();
}

bool AwaitInputOrInterruption(HANDLE input) {
  if (Interrupted()) return true;
  if (interruption == nullptr) {
    WaitForSingleObject(input, INFINITE);
  } else {
    const HANDLE either[] = {interruption, input};
    WaitForMultipleObjects(2, either, FALSE, INFINITE);
  }
  return Interrupted();
}
