#include "app/help.h"

#include "app/help_text.h"
#include "console/colours.h"
#include "console/console.h"
#include "platform/run_end.h"

namespace {

// The date line and the empty line stand above the text.
constexpr int linesAboveHelp = 2;

// Lines 1 to lastLine of the text, each in its colours; the colours change
// only where a line's differ from those of the line above.
void WriteHelpLines(int lastLine) {
  for (int line = 1; line <= lastLine && line <= helpLineCount; ++line) {
    const HelpLine& help = helpLines[line - 1];
    if (line == 1 || help.colours != helpLines[line - 2].colours) {
      if (help.colours == HelpColours::Highlight) {
        UseHighlightColours();
      } else {
        UseNormalColours();
      }
    }
    WriteLine(help.text);
  }
  UseNormalColours();
}

// Rows kept free below the text: one for the typed line, one for what comes
// after the ENTER, so that nothing scrolls the top away.
constexpr int rowsBelowHelp = 2;

// A terminal keeps no buffer that the cursor could bring back into view, so
// its screen is painted afresh with the rows a console would show at the top:
// the date line and the beginning of the text. The cursor stays below it.
void ShowBeginningAgain(int rows, const std::string& startLine) {
  int helpRows = rows - rowsBelowHelp - linesAboveHelp;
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
  if (rows > 0) {
    if (rows < linesAboveHelp + helpLineCount + rowsBelowHelp) ShowBeginningAgain(rows, startLine);
    FlushConsole();
    ReadLine();
    EndRun();
  }
  // A console scrolls back to its top for the reading; what follows the run
  // comes below the text again.
  int16_t endRow = CursorRow();
  MoveCursor(1, 1);
  FlushConsole();
  ReadLine();
  PlaceCursor(0, endRow);
  EndRun();
}
