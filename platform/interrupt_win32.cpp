#include "platform/interrupt.h"

void WatchInterruptions() {}

bool Interrupted() {
  return false;
}
