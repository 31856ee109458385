#pragma once

// Thrown to end the run: after an orderly stop has had its ENTER, on an error
// that no phase handles, and at end of input. The entry point catches it and
// exits without a further word.
struct RunEnd {};

[[noreturn]] inline void EndRun() {
  throw RunEnd{};
}

// How a run ended, as the entry point sees it.
enum class RunEndKind {
  normal,       // after the closing line, or a text asked for on the command line
  stopped,      // every other end: an orderly stop, a silent end, end of input
  interrupted,  // by an interruption (Interrupted)
};

// The process's exit status for an end. POSIX: 0 at the normal end, 1 at
// every other end, 128 + N after signal N. Windows: 0 at each end.
int ExitStatus(RunEndKind end);
