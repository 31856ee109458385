#include "app/help.h"

#include "app/help_text.h"
#include "console/colours.h"
#include "console/console.h"
#include "platform/run_end.h"

namespace {

// The date line and the empty line stand above the text.
constexpr int linesAboveHelp = 2;

// Lines 1 to lastLine of the text, each stretch in its colours.
void WriteHelpLines(int lastLine) {
  for (const auto& stretch : helpStretches) {
    if (stretch.firstLine > lastLine) break;
    if (stretch.highlighted) {
      UseHighlightColours();
    } else {
      UseNormalColours();
    }
    for (int line = stretch.firstLine; line <= stretch.lastLine && line <= lastLine; ++line) {
      WriteLine(helpLines[line - 1]);
    }
  }
  UseNormalColours();
}

// A terminal keeps no buffer that the cursor could bring back into view, so
// its screen is painted afresh with the rows a console would show at the top:
// the date line and the beginning of the text. The last row stays free so that
// nothing scrolls.
void ShowBeginningAgain(int rows, const std::string& startLine) {
  int helpRows = rows - 1 - linesAboveHelp;
  if (helpRows < 0) return;
  PaintScreen();
  PlaceCursor(0, 0);
  WriteLine(startLine);
  WriteLine();
  WriteHelpLines(helpRows);
}

}  // namespace

void ShowHelp(const std::string& startLine) {
  WriteHelpLines(helpLineCount);
  int rows = TerminalRows();
  if (rows > 0 && rows <= linesAboveHelp + helpLineCount) ShowBeginningAgain(rows, startLine);
  MoveCursor(1, 1);
  FlushConsole();
  ReadLine();
  EndRun();
}
