#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/screens.h"

namespace e2e {
namespace {

// Keys typed one chunk at a time, as a terminal sends them to the program
// and, under Wine, to Wine's console; what the key echo tool reports for them.
struct KeyCase {
  const char* posix;  // nullptr: not typed on this target
  const char* wine;
  std::vector<std::string> reports;
};

const KeyCase keyCases[] = {
    {"\x1bOP", "\x1bOP", {"waiting no key 0", "waiting no key 59"}},         // F1
    {"\x1b[1;5A", "\x1b[1;5A", {"waiting no key 0", "waiting no key 141"}},  // Ctrl+Up
    {"\x1b\x1bOP", nullptr, {"waiting no key 0", "waiting no key 104"}},     // Alt+F1 (1)
    {"\x1b[1;3P", "\x1b[1;3P", {"waiting no key 0", "waiting no key 104"}},  // Alt+F1
    {"\x1b[3~", "\x1b[3~", {"waiting no key 0", "waiting no key 83"}},       // Delete
    {"\x1b", "\x1b", {"waiting no key 27"}},                                 // Esc alone
    {"ab", "ab", {"waiting no key 97", "waiting yes key 98"}},               // two at once
    {"\033a", nullptr, {"waiting no key 0", "waiting no key 30"}},           // Alt+A (1)
    {"qhi", "qhi", {"waiting no key 113"}},  // q, then the start of a line
    {"!\r", "!\r", {"line [hi!]"}},          // the rest of that line
};
// (1) Wine's console does not read an Esc before a key as Alt.
// Ctrl+C is no key on a terminal: it interrupts the run (ExitStatus tests).

TEST(ConsoleTerminal, KeysGiveTheCodesOfTheKeyTable) {
  std::vector<std::string> keys, expected;
  for (const KeyCase& c : keyCases) {
    const char* typed = OnWine() ? c.wine : c.posix;
    if (typed == nullptr) continue;
    keys.push_back(typed);
    expected.insert(expected.end(), c.reports.begin(), c.reports.end());
  }
  Sandbox box;
  auto result = RunInTerminal(box, {}, keys, 24, OnWine() ? 60 : 30, TWINFOLD_KEY_ECHO);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(KeyEchoReports(OnWine() ? DrawnText(result.output) : result.output), expected)
      << result.output;
}

TEST(ConsoleTerminal, ScreenIsTitledAndPaintedInTheNormalColours) {
  if (OnWine()) GTEST_SKIP() << "the Windows console's own sequences differ";
  Sandbox box;
  box.Drive('E');
  // N answers the subfolder question; ENTER the closing line.
  auto result = RunInTerminal(box, {"E:\\"}, {"N", "\r"});
  ASSERT_EQ(result.status, 0) << result.output;
  const std::string& out = result.output;
  size_t title = out.find("\x1b]0;  Twinfold  2011-02-17   QX\x07");
  // Black on white, or light red on black on a Sunday.
  size_t colours = out.find(TodayIsSunday() ? "\x1b[91;40m" : "\x1b[30;107m");
  size_t painted = out.find("\x1b[2J\x1b[H", colours == std::string::npos ? 0 : colours);
  size_t dateLine = out.find("Date and time: ");
  ASSERT_NE(title, std::string::npos) << out;
  ASSERT_NE(colours, std::string::npos) << out;
  ASSERT_NE(painted, std::string::npos) << out;
  ASSERT_NE(dateLine, std::string::npos) << out;
  EXPECT_LT(title, dateLine);
  EXPECT_LT(painted, dateLine);
  EXPECT_NE(out.find("all done, press ENTER!"), std::string::npos) << out;
}

TEST(ConsoleTerminal, PipedOutputHoldsNoControlSequence) {
  Sandbox box;
  box.Drive('E');
  auto result = e2e::Run(box, {"E:\\"}, "\n");
  ASSERT_TRUE(EndedOnItsOwn(result)) << result.status << result.errors;
  EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find('\a'), std::string::npos) << result.output;
}

TEST(ConsoleTerminal, ControlCharactersOfANameShowAsQuestionMarks) {
  if (OnWine()) GTEST_SKIP() << "under Wine the argument ends at its escape character";
  Sandbox box;
  auto result = e2e::Run(box, {"E:\\No\x1b[2J\apart"}, "\n");
  ASSERT_EQ(result.status, StoppedStatus()) << result.errors;
  EXPECT_NE(result.output.find("E:\\No?[2J?part\n"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << result.output;
}

// The last colour sequence of a terminal stream.
std::string LastColours(const std::string& stream) {
  std::string last;
  std::regex colours("\x1b\\[[0-9;]*m");
  for (auto it = std::sregex_iterator(stream.begin(), stream.end(), colours);
       it != std::sregex_iterator(); ++it) {
    last = it->str();
  }
  return last;
}

TEST(ConsoleTerminal, TheTerminalGetsItsColoursAndModeBackAtEveryEnd) {
  if (OnWine()) GTEST_SKIP() << "the Windows console's own sequences differ";
  struct Case {
    const char* name;
    std::vector<std::string> args, keys;
  } cases[] = {
      {"normal end", {"E:\\"}, {"N", "\r"}},
      {"Esc at the question", {"E:\\"}, {"\x1b"}},
      {"help screen", {}, {"\r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    box.Drive('E');
    // The shell reports the terminal's mode once the program has ended.
    std::vector<std::string> args = {"-c", "\"$0\" \"$@\"; echo; stty -a",
                                     std::getenv("TWINFOLD_E2E_PROGRAM")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto result = RunInTerminal(box, args, c.keys, 40, 30, "/bin/sh");
    ASSERT_EQ(result.status, 0) << result.output;
    size_t mode = result.output.find("speed ");
    ASSERT_NE(mode, std::string::npos) << result.output;
    std::string program = result.output.substr(0, mode);
    EXPECT_EQ(LastColours(program), "\x1b[0m") << program;
    std::string settings = result.output.substr(mode);
    for (std::string flag : {"icanon", "echo", "isig", "icrnl"}) {
      EXPECT_TRUE(std::regex_search(settings, std::regex("(^|\\s)" + flag + "(\\s|$)")))
          << flag << settings;
    }
  }
}

TEST(ConsoleTerminal, HelpBeginsOnScreenAndThePromptComesBelowIt) {
  Sandbox box;
  const int rows = 24;
  auto result = RunInTerminal(box, {}, {"\r"}, rows);
  ASSERT_EQ(result.status, StoppedStatus()) << result.output;
  TerminalScreen screen = ScreenAfter(result.output, rows);
  EXPECT_TRUE(screen.rows[0].starts_with("Date and time: ")) << result.output;
  // The screen's rows keep no trailing blanks.
  EXPECT_EQ(screen.rows[2], HelpScreen()[0].text);
  std::string second = HelpScreen()[1].text;
  EXPECT_EQ(screen.rows[3], second.erase(second.find_last_not_of(' ') + 1));
  // The ENTER was typed on the free row below the text; the shell goes on below.
  EXPECT_EQ(screen.rows[rows - 2], "");
  EXPECT_EQ(screen.cursorRow, rows - 1);
  EXPECT_EQ(screen.cursorColumn, 0);
}

// A file of 2 GiB on C:, sparse so that it costs no disk and yet takes a
// while to copy.
struct LongCopy {
  LongCopy() {
    Put(docs.internal / "big.bin", "");
    fs::resize_file(docs.internal / "big.bin", size);
    SetModified(docs.internal / "big.bin", baseTime);
  }
  static constexpr uintmax_t size = uintmax_t{2} << 30;
  FolderPair docs;
  const std::string line = " 1) big.bin : 2048 MB";
};

TEST(ConsoleTerminal, ACopyLineIsOutBeforeTheCopyAndPipedOutputShowsNoProgress) {
  LongCopy copy;
  fs::path target = copy.docs.extra / "big.bin";
  bool lineSeen = false, targetThereAtLine = true;
  auto result = e2e::Run(copy.docs.box, {"E:\\Docs"}, "NCM\n\n", 120, [&](const std::string& out) {
    if (lineSeen || out.find(copy.line + (OnWine() ? "\r\n" : "\n")) == std::string::npos) return;
    lineSeen = true;
    targetThereAtLine = fs::exists(target);
  });
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(lineSeen) << result.output;
  EXPECT_FALSE(targetThereAtLine);
  EXPECT_EQ(fs::file_size(target), LongCopy::size);
  EXPECT_EQ(result.output.find('%'), std::string::npos) << result.output;
}

TEST(ConsoleTerminal, ALongCopyShowsItsProgressAtTheEndOfItsLineUntilDone) {
  if (OnWine()) GTEST_SKIP() << "the Windows console's own sequences differ";
  LongCopy copy;
  const int rows = 40;
  auto result = RunInTerminal(
      copy.docs.box, {"E:\\Docs"},
      std::vector<KeysAfter>{
          {"press S: ", "N"}, {"control symbols: ", "CM\r"}, {"all done", "\r", 0, 0, true}},
      rows, 120);
  ASSERT_EQ(result.status, 0) << result.output;
  size_t line = result.output.find(copy.line + "\r\n");
  ASSERT_NE(line, std::string::npos) << result.output;
  std::smatch progress;
  std::string afterLine = result.output.substr(line);
  ASSERT_TRUE(std::regex_search(afterLine, progress,
                                std::regex("\x1b"
                                           "7\x1b\\[A\x1b\\[22G +[0-9]+%\x1b\\[K\x1b"
                                           "8")))
      << result.output;
  // Once done the line reads as it was written.
  TerminalScreen screen = ScreenAfter(result.output, rows);
  int shown = 0;
  for (const std::string& row : screen.rows) {
    EXPECT_EQ(row.find('%'), std::string::npos) << row;
    if (row == copy.line) ++shown;
  }
  EXPECT_EQ(shown, 1) << result.output;
}

// A copy held long enough mid-way that its progress shows for certain, of a
// sparse file on C: that costs no disk.
struct HeldCopy {
  explicit HeldCopy(const std::string& file) : name(file) {
    Put(docs.internal / name, "");
    fs::resize_file(docs.internal / name, size);
    SetModified(docs.internal / name, baseTime);
  }
  RunResult Run(const std::vector<std::string>& settings = {}) {
    docs.box.settings = settings;
    return RunInTerminal(docs.box, {"E:\\Docs"},
                         std::vector<KeysAfter>{{"press S: ", "N"},
                                                {"control symbols: ", "CM\r"},
                                                {line, "", uintmax_t{16} << 20, 700},
                                                {"all done", "\r", 0, 0, true}},
                         rows, 60);
  }
  static constexpr uintmax_t size = uintmax_t{64} << 20;
  static constexpr int rows = 40;
  FolderPair docs;
  std::string name;
  std::string line = " 1) " + name + " : 64 MB";
};

// The stream up to its first progress text, and the screen after it.
TerminalScreen ScreenAtFirstProgress(const std::string& stream, int rows) {
  std::smatch progress;
  EXPECT_TRUE(std::regex_search(stream, progress, std::regex(" +[0-9]+%")));
  return ScreenAfter(stream.substr(0, progress.position() + progress.length()), rows);
}

TEST(ConsoleTerminal, ProgressFollowsTheLineByItsCellsOrTakesTheRowBelow) {
  if (OnWine()) GTEST_SKIP() << "the Windows console's own sequences differ";
  const std::string cjk = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";  // three wide characters
  struct Case {
    const char* name;
    std::string file;
    bool below;
  } cases[] = {
      {"wide characters", cjk + ".bin", false},
      // Lines of 76 and 80 cells.
      {"ends in the last five columns", std::string(60, 'n') + ".bin", true},
      {"fills the row", std::string(64, 'n') + ".bin", true},
      // 77 cells in 74 characters.
      {"wide characters near the end", std::string(55, 'n') + cjk + ".bin", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeldCopy copy(c.file);
    auto result = copy.Run();
    ASSERT_EQ(result.status, 0) << result.output;
    TerminalScreen shown = ScreenAtFirstProgress(result.output, HeldCopy::rows);
    auto line =
        std::find(shown.rows.begin(), shown.rows.end() - 1, copy.line + (c.below ? "" : "  "));
    if (!c.below) {
      // The percent stands right after the whole line, as wide as it shows.
      line = std::find_if(shown.rows.begin(), shown.rows.end(), [&](const std::string& row) {
        return row.starts_with(copy.line + " ") && row.ends_with("%");
      });
      ASSERT_NE(line, shown.rows.end()) << result.output;
      EXPECT_TRUE(std::regex_match(line->substr(copy.line.size()), std::regex(" +[0-9]+%")))
          << *line;
    } else {
      ASSERT_NE(line, shown.rows.end() - 1) << result.output;
      EXPECT_TRUE(std::regex_match(line[1], std::regex(" +[0-9]+%"))) << line[1];
    }
    // Once done the line reads as it was written, and the run goes on below it.
    TerminalScreen done = ScreenAfter(result.output, HeldCopy::rows);
    auto last = std::find(done.rows.begin(), done.rows.end(), copy.line);
    ASSERT_NE(last, done.rows.end()) << result.output;
    EXPECT_TRUE(last[1].starts_with("Date and time: ")) << last[1];
  }
}

TEST(ConsoleTerminal, NoColourLeavesColoursOutAndADumbTerminalGetsNoSequence) {
  if (OnWine()) GTEST_SKIP() << "POSIX terminal settings";
  struct Case {
    std::string setting;
    bool sequences;
  } cases[] = {
      {"NO_COLOR=1", true},
      {"TERM=dumb", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    HeldCopy copy("big.bin");
    auto result = copy.Run({c.setting});
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string& out = result.output;
    EXPECT_FALSE(std::regex_search(out, std::regex("\x1b\\[[0-9;]*m"))) << out;
    EXPECT_EQ(out.find("\x1b]0;  Twinfold  2011-02-17   QX\x07") != std::string::npos, c.sequences);
    EXPECT_EQ(out.find("\x1b[2J") != std::string::npos, c.sequences);
    if (!c.sequences) {
      EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
      // The lines as to a pipe; the progress below the line with carriage returns.
      EXPECT_TRUE(out.starts_with("Date and time: ")) << out;
      size_t line = out.find(copy.line + "\r\n");
      ASSERT_NE(line, std::string::npos) << out;
      EXPECT_TRUE(std::regex_search(out.substr(line), std::regex("^[^\n]*\n +[0-9]+%\r"))) << out;
      EXPECT_NE(out.find("     \rDate and time: "), std::string::npos) << out;
    }
  }
}

TEST(ConsoleTerminal, EscDuringACopyIsAlwaysSeenAndNeverEchoed) {
  if (OnWine()) GTEST_SKIP() << "the Windows console's own sequences differ";
  for (int run = 1; run <= 10; ++run) {
    SCOPED_TRACE(run);
    FolderPair docs;
    // Sparse, so that it costs no disk and yet takes a while to copy.
    Put(docs.internal / "big.bin", "");
    fs::resize_file(docs.internal / "big.bin", uintmax_t{64} << 20);
    SetModified(docs.internal / "big.bin", baseTime);
    Put(docs.internal / "next.txt", "next");
    const int rows = 40;
    auto result = RunInTerminal(
        docs.box, {"E:\\Docs"},
        std::vector<KeysAfter>{{"press S: ", "N"},
                               {"control symbols: ", "CM\r"},
                               {" 1) big.bin : 64 MB", "\x1b", uintmax_t{16} << 20},
                               {"Press ENTER to close the program!", "\r", 0, 0, true}},
        rows, 60);
    EXPECT_EQ(result.status, StoppedStatus()) << result.output;
    TerminalScreen screen = ScreenAfter(result.output, rows);
    auto line = std::find(screen.rows.begin(), screen.rows.end(), " 1) big.bin : 64 MB");
    // The batch looks before each file, once its line is out.
    ASSERT_GE(std::distance(line, screen.rows.end()), 4) << result.output;
    EXPECT_EQ(line[1], " 2) next.txt : 0.004 KB") << result.output;
    EXPECT_EQ(line[2], "ESCAPE") << result.output;
    EXPECT_EQ(line[3], "Press ENTER to close the program!") << result.output;
    EXPECT_EQ(result.output.find("^["), std::string::npos) << result.output;
    EXPECT_TRUE(fs::exists(docs.extra / "big.bin"));
    EXPECT_FALSE(fs::exists(docs.extra / "next.txt"));
  }
}

TEST(ConsoleTerminal, AnEnterTypedDuringTheCopyDoesNotAnswerTheClosingWait) {
  // Wine's terminal console hands typed keys on late: one typed near the
  // copy's end may reach the input only after the flush, which no Windows
  // console does.
  if (OnWine()) GTEST_SKIP() << "Wine's console input lags the terminal";
  LongCopy copy;
  auto result = RunInTerminal(copy.docs.box, {"E:\\Docs"},
                              std::vector<KeysAfter>{{"press S: ", "N"},
                                                     {"control symbols: ", "CM\r"},
                                                     {copy.line, "\r"},
                                                     // Typed once the wait has surely begun.
                                                     {"all done", ""},
                                                     {"", "ok\r"}},
                              40, 120);
  ASSERT_EQ(result.status, 0) << result.output;
  // The wait took the line typed after it, echoed behind its prompt.
  std::string text = OnWine() ? DrawnText(result.output) : Plain(result.output);
  EXPECT_NE(text.find("all done, press ENTER!ok"), std::string::npos) << text;
}

}  // namespace
}  // namespace e2e
