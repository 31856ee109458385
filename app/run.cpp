#include "app/run.h"

#include "actions/file_lists.h"
#include "actions/menu.h"
#include "actions/unprocessed_log.h"
#include "app/help.h"
#include "app/setup_screen.h"
#include "compare/compare.h"
#include "compare/conflict_report.h"
#include "console/colours.h"
#include "console/console.h"
#include "pairing/intake.h"
#include "pairing/pair_table.h"
#include "pairing/run_record.h"
#include "platform/clock.h"
#include "platform/run_end.h"
#include "scan/exclusion.h"
#include "scan/scanner.h"

namespace {
constexpr int16_t reservedRows = 7;
}  // namespace

void RunTwinfold() {
  colourScheme = SchemeOfDay(IsSunday(LocalNow()));
  SetUpScreen(NormalAttribute(colourScheme), reservedRows);
  // A new record: the unprocessed log, too, starts empty.
  RunRecord run;
  run.startLine = "Date and time: " + DateTimeText(LocalNow());
  WriteLine(run.startLine);
  WriteLine();

  ReadCommandLine(run);
  if (run.folderPaths.empty()) ShowHelp(run.startLine);
  BuildPairTable(run);
  LoadExclusionRules(run);
  ConfirmPairs(run);
  ScanSides(run);
  CompareSides(run);
  WriteConflictReport(run);

  ShowFileLists(run);
  try {
    RunCommandMenu(run);
  } catch (const RunEnd&) {
    // Every end of the run keeps the record of the copies and deletions that
    // failed: Esc in a batch, an interruption, the end of the input.
    WriteUnprocessedLog(run);
    throw;
  }
  WriteUnprocessedLog(run);

  WriteText("Date and time: " + DateTimeText(LocalNow()) + " all done, press ENTER!");
  FlushConsole();
  DropTypedKeys();
  // The run is done: an input that ends here ends it normally all the same.
  try {
    ReadLine();
  } catch (const RunEnd&) {
  }
}
