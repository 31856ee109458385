#include <signal.h>

#include <atomic>

#include "platform/interrupt.h"
#include "platform/interrupt_posix.h"

namespace {

constexpr int watchedSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The first signal that came; 0 before any. Read by the scan's walkers and
// the copies beside the batch in other threads: a lock-free atomic is safe
// both in the signal handler and across threads.
std::atomic<int> interruption{0};
static_assert(std::atomic<int>::is_always_lock_free);

void NoteInterruption(int signalNumber) {
  int none = 0;
  interruption.compare_exchange_strong(none, signalNumber, std::memory_order_relaxed);
}

}  // namespace

void WatchInterruptions() {
  struct sigaction action {};
  action.sa_handler = NoteInterruption;
  // The three are blocked while one is noted, so the first one stays.
  sigemptyset(&action.sa_mask);
  for (int signalNumber : watchedSignals) sigaddset(&action.sa_mask, signalNumber);
  // No restart: a read or write under way returns, so the run reaches its check.
  action.sa_flags = 0;
  for (int signalNumber : watchedSignals) sigaction(signalNumber, &action, nullptr);
  // A file size limit then fails the write that passes it, which is logged.
  signal(SIGXFSZ, SIG_IGN);
}

bool Interrupted() {
  return interruption.load(std::memory_order_relaxed) != 0;
}

int InterruptionSignal() {
  return interruption.load(std::memory_order_relaxed);
}
