#pragma once

#include "pairing/run_record.h"

// Appends the conflicts, when there are any, to the report in the active root
// and says so on the screen.
void WriteConflictReport(const RunRecord& run);
