/*
 * Starts the program end to end and compares its exit status, and in places its text, with what
 * that way of ending should give. Table-driven tests build a new FolderPair for each row, so no
 * row sees files left by the one before. Piped input goes through e2e::Run, typed keys through
 * RunInTerminal, and input held open through RunInSteps. StoppedStatus and SignalledStatus supply
 * the expected numbers, because under Wine both are 0.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/screens.h"

namespace e2e {
namespace {

// The ends that the other tests reach for their own sake (a limit, Esc in a
// batch, a signal) check their status there.
TEST(ExitStatus, ZeroOnlyAtTheNormalEnd) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // Fed at once and then closed, so a row with fewer answers than questions meets the end of
    // input at the next question.
    std::string input;
    bool normal;
  } cases[] = {
      {"normal end", {"E:\\Docs"}, "S\n\n", true},
      {"input ends at the closing wait", {"E:\\Docs"}, "S", true},
      {"help screen", {}, "\n", false},
      {"a folder that does not exist", {"E:\\Missing"}, "\n", false},
      {"no namesake", {"E:\\Lonely"}, "\n", false},
      {"Esc at the subfolder question", {"E:\\Docs"}, "\x1b", false},
      {"input ends at the menu", {"E:\\Busy"}, "S", false},
      {"a report that cannot be written", {"E:\\Report"}, "S\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FolderPair docs;
    fs::create_directories(docs.box.Drive('E') / "Lonely");
    Put(docs.box.Drive('E') / "Busy" / "new.txt", "new");
    fs::create_directories(docs.box.Drive('C') / "Busy");
    Put(docs.box.Drive('C') / "Report" / "a.txt", "one");
    Put(docs.box.Drive('E') / "Report" / "a.txt", "four");
    // A folder under the report's name makes writing it fail even for root, whom missing
    // permission bits would not stop.
    fs::create_directories(docs.box.Drive('E') / "twinfoldproblematic.txt");
    // The qualifier is needed: inside a test body plain Run finds the member of testing::Test
    // first.
    auto result = e2e::Run(docs.box, c.args, c.input);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, c.normal ? 0 : StoppedStatus()) << result.output;
  }
}

TEST(ExitStatus, CtrlCAtAKeyQuestionEndsTheRunAsAnInterruption) {
  if (OnWine()) GTEST_SKIP() << "Ctrl+C at a Windows key read is character 3";
  struct Case {
    const char* name;
    std::vector<KeysAfter> steps;
  } cases[] = {
      {"subfolder question", {{questionPrompt, "\x03"}}},
      {"deletion question",
       {{questionPrompt, "S"}, {"control symbols: ", "C0\r"}, {"d, r, a or x? ", "\x03"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FolderPair docs;
    Put(docs.internal / "new.txt", "new");
    auto result = RunInTerminal(docs.box, {"E:\\Docs"}, c.steps, 40, 20);
    EXPECT_FALSE(result.timedOut);
    // 128 + 2 = 130. The program must exit with that number itself: the harness gives -1 for a
    // process that the signal killed.
    EXPECT_EQ(result.status, SignalledStatus(SIGINT)) << result.output;
    // Asked once: the key ended the run instead of being passed over.
    std::string plain = Plain(result.output);
    const std::string& question = c.steps.back().after;
    EXPECT_EQ(plain.find(question), plain.rfind(question)) << plain;
    EXPECT_EQ(plain.find("all done"), std::string::npos) << plain;
  }
}

TEST(ProgramInfo, HelpTellsTheDrivesOfThisRunAndEndsAtOnce) {
  if (OnWine()) GTEST_SKIP() << "Twinfold.exe takes every argument as a dragged item";
  Sandbox box;
  // Called for its effect: it makes the folder and records the letter, which puts E: into the
  // program's environment. C: comes with the Sandbox and D: stays unmapped, as the lines expected
  // below require.
  box.Drive('E');
  // An input that stays open: a program that waited would time out.
  auto result = RunInSteps(box, {"--help"}, {{"never shown", {}, "\n"}}, 10);
  ASSERT_EQ(result.status, 0) << result.output;
  const std::string& out = result.output;
  EXPECT_TRUE(out.starts_with("Usage: twinfold FOLDER...\n")) << out;
  // The plain literals are wrapped in std::string because a braced list in a range for needs one
  // element type.
  for (const std::string& line : {
           "  C:  " + box.Drive('C').string() + "\n",
           std::string("  D:  none, so the namesake search passes it by\n"),
           "  E:  " + box.Drive('E').string() + "\n",
           "My Documents: C:\\Users\\me\\Documents = " + box.Documents().string() + "\n",
           "  on the home disk:    " + (box.root / "xdg" / "Trash").string() + "\n",
           std::string("  NO_COLOR            not empty: no colours\n"),
       }) {
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  }
  EXPECT_NE(out.find("Exit status: 0 after \"all done\""), std::string::npos) << out;
  EXPECT_NE(out.find("\nManual: man twinfold"), std::string::npos) << out;
  EXPECT_EQ(out.find("Date and time"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  // Lines without this machine's paths fit a terminal of 80 columns.
  for (const std::string& line : result.Lines()) {
    if (line.find(box.root.string()) == std::string::npos) {
      EXPECT_LE(line.size(), 80u) << line;
    }
  }
}

TEST(ProgramInfo, VersionAndAFolderOfTheOptionsName) {
  if (OnWine()) GTEST_SKIP() << "Twinfold.exe takes every argument as a dragged item";
  Sandbox box;
  auto version = e2e::Run(box, {"--version"}, "");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, std::string("twinfold ") + TWINFOLD_VERSION + "\n");
  // Only the option itself is one: a path to a folder of that name is a folder.
  fs::create_directories(box.Drive('C') / "--help");
  fs::create_directories(box.Drive('E') / "--help");
  // Both drives hold the folder, so the run finds a namesake and the two answers take it to the
  // normal end.
  auto folder = e2e::Run(box, {(box.Drive('E') / "--help").string()}, "S\n\n");
  EXPECT_EQ(folder.status, 0) << folder.output;
  EXPECT_NE(folder.output.find("C:\\--help *** E:\\--help"), std::string::npos) << folder.output;
}

}  // namespace
}  // namespace e2e
