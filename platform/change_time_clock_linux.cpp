#include "platform/change_time_clock.h"

// The kernel stamps changes with its coarse clock, which lags the fine one.
bool ChangeTimeClockNow(struct timespec& now) {
  return clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0;
}
