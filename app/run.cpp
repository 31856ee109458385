#include "app/run.h"

#include "console/colours.h"
#include "console/console.h"
#include "platform/clock.h"

void RunTwinfold() {
  colourScheme = SchemeOfDay(IsSunday(LocalNow()));
  SetUpScreen(NormalAttribute(colourScheme), 7);
  WriteLine("Date and time: " + DateTimeText(LocalNow()));
  WriteLine();

  WriteText("Date and time: " + DateTimeText(LocalNow()) + " all done, press ENTER!");
  FlushConsole();
  ReadLine();
}
