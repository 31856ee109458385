/*
 * Prints the limit and a prompt, flushes them, waits for a line, then ends the run.
 */
#include <string>

#include "console/console.h"
#include "platform/run_end.h"
#include "scan/side_tables.h"

void StopAtLimit(int limit) {
  WriteLine("The limit of " + std::to_string(limit) + " files is overpassed");
  WriteLine("Press ENTER");
  FlushConsole();
  ReadLine();
  EndRun();
}
