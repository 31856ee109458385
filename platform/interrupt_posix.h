#pragma once

// The number of the first signal that interrupted the run; 0 before any.
int InterruptionSignal();
