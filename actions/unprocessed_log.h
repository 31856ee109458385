#pragma once

#include <functional>
#include <string>

#include "pairing/run_record.h"

inline constexpr int unprocessedCapacity = 100000;

// A copy or a deletion that fails is tried once more at once: true when either
// try succeeds. What fails twice goes to the unprocessed log.
bool WithOneRetry(const std::function<bool()>& operation);
// Appends one line while the log holds fewer than capacity lines; the first
// line beyond it is answered by a notice on the screen, the later ones by
// nothing.
void AddUnprocessed(UnprocessedLog& log, const std::string& line,
                    int capacity = unprocessedCapacity);
// Appends the log, when it has lines, to its file in the active root, once a
// run: at the normal end, or at any other end that follows a failed copy or
// deletion.
void WriteUnprocessedLog(RunRecord& run);
