#include <signal.h>

#include <atomic>
#include <initializer_list>

#include "platform/interrupt.h"

namespace {

// Read by the scan's walkers in other threads: a lock-free atomic is safe
// both in the signal handler and across threads.
std::atomic<int> interrupted{0};
static_assert(std::atomic<int>::is_always_lock_free);

void NoteInterruption(int) {
  interrupted.store(1, std::memory_order_relaxed);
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
  return interrupted.load(std::memory_order_relaxed) != 0;
}
