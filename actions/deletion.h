#pragma once

#include "pairing/run_record.h"

// Asks for each unpaired file of the side (newInternal or newExtra) whether to
// delete it, to the Recycle Bin when recycle is true; the list keeps the files
// that were not deleted, in their order.
void RunDeletion(Side side, bool recycle, RunRecord& run);
