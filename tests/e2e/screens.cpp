/*
 * Builds the lines a run is expected to show and brings real output into a form that can be
 * compared with them. The builders return lists of lines that Cat joins into larger screens, using
 * the same prompt and headings by which tests find their place in the output. The readers work the
 * other way: they mask dates, cut out a part of the lines, or remove and interpret terminal
 * control sequences.
 */
#include "tests/e2e/screens.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>

namespace e2e {

// Works on its own copy. Output must pass through here before it is compared with the closing
// line, which contains the mark and not a real date.
Lines Dated(Lines lines) {
  const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
  for (auto& line : lines) line = std::regex_replace(line, stamp, "<date>");
  return lines;
}

Lines Cat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Lines Head(const Lines& lines, size_t count) {
  // The smaller of the two numbers keeps the end iterator within the list when there are fewer
  // lines than asked for.
  return {lines.begin(),
          lines.begin() + static_cast<std::ptrdiff_t>(std::min(count, lines.size()))};
}

Lines From(const Lines& lines, const std::string& from) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == from) return {lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end()};
  }
  // Marks the test as failed without ending it, so callers go on with an empty list.
  ADD_FAILURE() << "no line \"" << from << "\"";
  return {};
}

const std::string pairHeading = "Folderpairs to be synchronized (internal disk *** extramemory):";
const std::string questionPrompt = "if the subfolders should be included then press S: ";

Lines PairScreen(const std::string& heading, const Lines& pairs, const std::string& answer) {
  // The answer is joined to the prompt because both stand on one line of the screen.
  return Cat({{heading},
              pairs,
              {"", "If this choice is unsuccessful then press Esc,",
               "if the subfolders should be excluded then press N,", questionPrompt + answer}});
}

const Lines scanLines = {"Scanning extramemory ...", "Scanning internal disk ...",
                         "Comparing the files ..."};

Lines Equal(int count) {
  return {"", std::to_string(count) + " equal files in both folders,", ""};
}

// The blank at the start of each heading separates it from the count put directly in front.
const char* const listHeadings[4] = {
    " new files on the internal disk (C):",
    " updated files on the internal disk (C):",
    " new files in the extramemory (M):",
    " updated files in the extramemory (M):",
};

Lines List(const std::string& heading, const Lines& paths) {
  Lines lines = {std::to_string(paths.size()) + heading};
  for (size_t i = 0; i < paths.size(); ++i) {
    std::string number = std::to_string(i + 1);
    // Numbers are set to a width of three: 1 gives "  1) " and 12 gives " 12) ". The width is
    // computed without a sign, so a list may have at most 999 paths.
    lines.push_back(std::string(3 - number.size(), ' ') + number + ") " + paths[i]);
  }
  lines.push_back("");
  return lines;
}

Lines FourLists(const Lines& newC, const Lines& updatedC, const Lines& newM,
                const Lines& updatedM) {
  return Cat({List(listHeadings[0], newC), List(listHeadings[1], updatedC),
              List(listHeadings[2], newM), List(listHeadings[3], updatedM)});
}

const std::string closing = "Date and time: <date> all done, press ENTER!";

const std::vector<HelpLine>& HelpScreen() {
  // The file is read at the first call only; later calls return the same list.
  static const std::vector<HelpLine> screen = [] {
    std::vector<HelpLine> lines;
    std::ifstream file(TWINFOLD_HELP_SCREEN);
    EXPECT_TRUE(file) << "cannot read " << TWINFOLD_HELP_SCREEN;
    std::string line;
    while (std::getline(file, line)) {
      // At least three characters are needed so that the two bars are different ones. From "
      // |abc|", six characters long, the text is the three from position 2 on.
      const bool framed = line.size() >= 3 && (line[0] == '*' || line[0] == ' ') &&
                          line[1] == '|' && line.back() == '|';
      EXPECT_TRUE(framed) << "help_screen.txt line " << lines.size() + 1 << ": " << line;
      if (!framed) continue;
      lines.push_back({line[0] == '*', line.substr(2, line.size() - 3)});
    }
    return lines;
  }();
  return screen;
}

Lines HelpTexts() {
  Lines texts;
  for (const HelpLine& line : HelpScreen()) texts.push_back(line.text);
  return texts;
}

// Removes CSI sequences that end in a letter and OSC sequences that end in BEL; all other
// characters stay, carriage returns included.
std::string Plain(const std::string& raw) {
  return std::regex_replace(raw, std::regex("\x1b\\[[0-9;?]*[A-Za-z]|\x1b\\][^\x07]*\x07"), "");
}

std::vector<ColouredLine> ColouredLines(const std::string& raw) {
  std::vector<ColouredLine> lines;
  ColouredLine line;
  bool coloured = false;  // the line's colours are set
  // Holds the last colour sequence seen, not a sum of several, and is carried over from line to
  // line.
  std::string colours;
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\x1b' && i + 1 < raw.size()) {
      // A CSI sequence ends at its final byte, an OSC one at BEL, any other
      // escape with the byte after it.
      size_t end = i + 1;
      if (raw[i + 1] == '[') {
        end = i + 2;
        while (end < raw.size() && !(raw[end] >= '@' && raw[end] <= '~')) ++end;
      } else if (raw[i + 1] == ']') {
        end = i + 2;
        while (end < raw.size() && raw[end] != '\x07') ++end;
      }
      // Only a complete sequence ending in m changes the colours; cursor moves and the like are
      // just skipped.
      if (raw[i + 1] == '[' && end < raw.size() && raw[end] == 'm') {
        colours = raw.substr(i, end + 1 - i);
      }
      // The loop then steps past the final byte. A sequence cut off by the end of the stream ends
      // the loop.
      i = end;
    } else if (c == '\n') {
      // A line without text has not fixed its colours yet, so it takes those in effect at its end.
      if (!coloured) line.colours = colours;
      lines.push_back(std::move(line));
      line = {};
      coloured = false;
    } else if (c != '\r') {
      // Fixed at the first character: in a line that turns red, shows "ab" and resets, red is kept
      // and the reset applies from the next line on.
      if (!coloured) line.colours = colours;
      coloured = true;
      line.text += c;
    }
  }
  // A last line without a line break is kept only if it has text.
  if (!line.text.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string DrawnText(const std::string& output) {
  std::string text;
  for (size_t i = 0; i < output.size(); ++i) {
    // Only sequences opened by ESC and [ are interpreted; an escape character in any other place
    // is copied as it is.
    if (output[i] != '\x1b' || i + 1 == output.size() || output[i + 1] != '[') {
      text += output[i];
      continue;
    }
    size_t end = i + 2;
    while (end < output.size() && !(output[end] >= '@' && output[end] <= '~')) ++end;
    if (end < output.size() && output[end] == 'C') {
      // The zero in front makes a missing number readable: no number gives 0 and thus one blank,
      // while "5" is read as "05" and gives five.
      int count = std::stoi("0" + output.substr(i + 2, end - i - 2));
      text.append(static_cast<size_t>(count > 0 ? count : 1), ' ');
    }
    i = end;
  }
  return text;
}

bool TodayIsSunday() {
  using namespace std::chrono;
  // The system clock counts its days in UTC, so the local time zone plays no part.
  return weekday(floor<days>(system_clock::now())) == Sunday;
}

}  // namespace e2e
