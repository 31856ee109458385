#include "platform/change_time_clock.h"

// A system's change times may come from a clock coarser than any it lets a
// program read: a listing is never kept, as no tick is known to have passed.
bool ChangeTimeClockNow(struct timespec&) {
  return false;
}
