#pragma once

#include "pairing/run_record.h"

enum class CopyDirection { ToExtra, ToInternal };

// Copies the new and updated files of one side to the other, then empties
// those two lists; a failed copy lives on only in the unprocessed log. Esc
// pressed before a file ends the run.
void RunCopyBatch(CopyDirection direction, RunRecord& run);
