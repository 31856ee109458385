#include "platform/interrupt_posix.h"
#include "platform/run_end.h"

namespace {
constexpr int failedStatus = 1;
constexpr int signalledStatus = 128;
}  // namespace

// As a shell reports a process that a signal ended.
int ExitStatus(RunEndKind end) {
  switch (end) {
    case RunEndKind::normal:
      return 0;
    case RunEndKind::stopped:
      return failedStatus;
    case RunEndKind::interrupted:
      return signalledStatus + InterruptionSignal();
  }
  return failedStatus;
}
