/*
 * Answers an information request before any console setup, or else prepares the platform and
 * performs one run, whose end becomes the exit status.
 */
#include "app/run.h"
#include "console/console.h"
#include "platform/command_line.h"
#include "platform/interrupt.h"
#include "platform/program_info.h"
#include "platform/run_end.h"

int main(int argc, char** argv) {
  InfoRequest info = InfoRequestOf(argc, argv);
  if (info != InfoRequest::none) {
    return ExitStatus(WriteInfo(info) ? RunEndKind::normal : RunEndKind::stopped);
  }
  // Every end of a run, orderly or not, leaves without a further word.
  RunEndKind end = RunEndKind::stopped;
  try {
    InitPlatform(argc, argv);
    InitConsole();
    WatchInterruptions();
    RunTwinfold();
    end = RunEndKind::normal;
  } catch (...) {
  }
  // An interruption outranks even a run that returned normally.
  if (Interrupted()) end = RunEndKind::interrupted;
  try {
    // A failing flush is swallowed so that the console is still restored.
    FlushConsole();
  } catch (...) {
  }
  RestoreConsole();
  return ExitStatus(end);
}
