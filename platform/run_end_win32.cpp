#include "platform/run_end.h"

// Every end of a run leaves with status 0, as a program dragged onto its icon
// has nobody to read a status.
int ExitStatus(RunEndKind) {
  return 0;
}
