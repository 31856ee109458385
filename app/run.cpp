#include "app/run.h"

#include "actions/file_lists.h"
#include "actions/menu.h"
#include "actions/unprocessed_log.h"
#include "console/colours.h"
#include "console/console.h"
#include "platform/clock.h"

void RunTwinfold() {
  colourScheme = SchemeOfDay(IsSunday(LocalNow()));
  SetUpScreen(NormalAttribute(colourScheme), 7);
  WriteLine("Date and time: " + DateTimeText(LocalNow()));
  WriteLine();
  unprocessedLog.clear();

  ShowFileLists();
  RunCommandMenu();
  WriteUnprocessedLog();

  WriteText("Date and time: " + DateTimeText(LocalNow()) + " all done, press ENTER!");
  FlushConsole();
  ReadLine();
}
