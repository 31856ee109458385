#pragma once

// The lines the program shows, built as the tests expect them, and the ways
// to read a screen: dates masked, a terminal's control sequences taken out.

#include <initializer_list>
#include <string>
#include <vector>

namespace e2e {

using Lines = std::vector<std::string>;

// Every date and time in the lines replaced by <date>.
Lines Dated(Lines lines);
Lines Cat(std::initializer_list<Lines> parts);
// The first count lines, or all of them when there are fewer.
Lines Head(const Lines& lines, size_t count);
// The lines from the first one equal to `from` on; a failure when none is.
Lines From(const Lines& lines, const std::string& from);

// The pair list and the subfolder question, up to the prompt with its answer.
extern const std::string pairHeading;
extern const std::string questionPrompt;
Lines PairScreen(const std::string& heading, const Lines& pairs, const std::string& answer);

extern const Lines scanLines;
// The empty line, the count of equal files and the empty line below it.
Lines Equal(int count);
// The headings of the four result lists, after their counts.
extern const char* const listHeadings[4];
// One list: its heading, the numbered full paths, the empty line.
Lines List(const std::string& heading, const Lines& paths);
Lines FourLists(const Lines& newC, const Lines& updatedC, const Lines& newM, const Lines& updatedM);
// The closing line of a run that ended normally, dated.
extern const std::string closing;

// A line of the help screen as the user must see it, and whether it stands in
// the highlight colours.
struct HelpLine {
  bool highlighted = false;
  std::string text;
};
// The help screen, read from help_screen.txt beside the tests: the suite's one
// copy, kept by hand and apart from the program's. Each line there is a mark
// (* highlighted, a blank normal), a bar, the text and a bar that shows where
// the text ends.
const std::vector<HelpLine>& HelpScreen();
Lines HelpTexts();

// A terminal's stream without its control sequences.
std::string Plain(const std::string& raw);
// A terminal's stream cut into lines of plain text, each with the colour
// sequences in effect at its first character (an empty line: at its end).
struct ColouredLine {
  std::string colours;
  std::string text;
};
std::vector<ColouredLine> ColouredLines(const std::string& raw);
// The text that Wine's console draws: a cursor move to the right stands for
// the blanks it passes, every other control sequence is dropped.
std::string DrawnText(const std::string& output);

// Whether the program, run in UTC, paints today in the Sunday colours.
bool TodayIsSunday();

}  // namespace e2e
