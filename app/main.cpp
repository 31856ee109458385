#include "app/run.h"
#include "console/console.h"
#include "platform/command_line.h"
#include "platform/interrupt.h"

int main(int argc, char** argv) {
  // Every end of a run, orderly or not, leaves with status 0 and no further word.
  try {
    InitPlatform(argc, argv);
    InitConsole();
    WatchInterruptions();
    RunTwinfold();
  } catch (...) {
  }
  try {
    FlushConsole();
  } catch (...) {
  }
  return 0;
}
