#include "app/run.h"

#include "actions/file_lists.h"
#include "actions/menu.h"
#include "actions/unprocessed_log.h"
#include "app/help.h"
#include "compare/compare.h"
#include "compare/conflict_report.h"
#include "console/colours.h"
#include "console/console.h"
#include "pairing/intake.h"
#include "pairing/pair_table.h"
#include "platform/clock.h"
#include "scan/exclusion.h"
#include "scan/side_tables.h"

std::string runStartLine;

void RunTwinfold() {
  colourScheme = SchemeOfDay(IsSunday(LocalNow()));
  SetUpScreen(NormalAttribute(colourScheme), 7);
  runStartLine = "Date and time: " + DateTimeText(LocalNow());
  WriteLine(runStartLine);
  WriteLine();
  unprocessedLog.clear();

  int folderCount = ReadCommandLine();
  if (folderCount == 0) ShowHelp();
  BuildPairTable(folderCount);
  LoadExclusionRules();
  ConfirmPairs();
  ScanSide(Side::Extra);
  ScanSide(Side::Internal);
  CompareSides();
  WriteConflictReport();

  ShowFileLists();
  RunCommandMenu();
  WriteUnprocessedLog();

  WriteText("Date and time: " + DateTimeText(LocalNow()) + " all done, press ENTER!");
  FlushConsole();
  ReadLine();
}
