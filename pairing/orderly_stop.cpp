/*
 * Ends the run only after an input line, so both message lines can be read first.
 */
#include "pairing/orderly_stop.h"

#include "console/colours.h"
#include "console/console.h"
#include "platform/run_end.h"

void StopWithMessage(std::string_view firstLine, std::string_view secondLine) {
  UseNormalColours();
  WriteLine(firstLine);
  WriteLine(secondLine);
  FlushConsole();
  ReadLine();
  EndRun();
}
