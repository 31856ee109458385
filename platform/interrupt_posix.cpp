#include <signal.h>

#include <initializer_list>

#include "platform/interrupt.h"

namespace {

volatile sig_atomic_t interrupted = 0;

void NoteInterruption(int) {
  interrupted = 1;
}

}  // namespace

void WatchInterruptions() {
  struct sigaction action {};
  action.sa_handler = NoteInterruption;
  sigemptyset(&action.sa_mask);
  // No restart: a read or write under way returns, so the run reaches its check.
  action.sa_flags = 0;
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaction(signalNumber, &action, nullptr);
  // A file size limit then fails the write that passes it, which is logged.
  signal(SIGXFSZ, SIG_IGN);
}

bool Interrupted() {
  return interrupted != 0;
}
