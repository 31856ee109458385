#include "console/orderly_stop.h"

#include "console/colours.h"
#include "console/console.h"
#include "platform/run_end.h"

void StopWithMessage(std::string_view firstLine, std::string_view secondLine, StopColours colours,
                     const std::function<void()>& between) {
  const bool highlight = colours == StopColours::Highlight;
  if (colours == StopColours::Normal) UseNormalColours();
  // The console is flushed before each change of colour, so that text already
  // written keeps the colours it was written in.
  if (highlight) {
    FlushConsole();
    UseHighlightColours();
  }
  WriteLine(firstLine);
  if (highlight) {
    FlushConsole();
    UseNormalColours();
  }
  if (between) between();
  WriteLine(secondLine);
  FlushConsole();
  DropTypedKeys();
  ReadLine();
  EndRun();
}
