#pragma once

// Thrown to end the run: after an orderly stop has had its ENTER, on an error
// that no phase handles, and at end of input. The entry point catches it and
// exits with status 0 without a further word.
struct RunEnd {};

[[noreturn]] inline void EndRun() {
  throw RunEnd{};
}
