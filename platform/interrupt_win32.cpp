#include <windows.h>

#include "platform/interrupt.h"

namespace {

volatile LONG interrupted = 0;
// How long the closing window waits for the run to end in order; the system
// ends the process itself a few seconds after the close.
constexpr DWORD closeWaitMilliseconds = 4000;

BOOL WINAPI NoteInterruption(DWORD event) {
  InterlockedExchange(&interrupted, 1);
  // On a close the process ends once this returns: the run gets its time first.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    Sleep(closeWaitMilliseconds);
  }
  return TRUE;
}

}  // namespace

void WatchInterruptions() {
  SetConsoleCtrlHandler(NoteInterruption, TRUE);
}

bool Interrupted() {
  return InterlockedCompareExchange(&interrupted, 0, 0) != 0;
}
