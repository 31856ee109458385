/*
 * Runs the program in sandboxes whose folders stand for drives and compares what it prints, from
 * the help text through the reading of arguments and list files to the pair screen and the
 * subfolder question. A test lays out folders, runs the program with arguments and prepared keys,
 * and sets the result against text built by PairScreen or written out in full. RunLines strips the
 * date header for the piped runs; the terminal tests read the raw output themselves. Where a run
 * goes on after the answer, the comparison goes through Head with the length of the expected text,
 * so later output does not matter here.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/screens.h"

namespace e2e {
namespace {

using namespace std::string_literals;

// Stands as a line of its own when no pair is left. In the intake stops the same words follow the
// reason on one line, so those are spelled out in the cases.
const std::string programClosed = "Program will be closed. Press ENTER!";

// The lines after the date line and the empty line below it.
std::vector<std::string> RunLines(const RunResult& result) {
  // The checks here are EXPECT and not ASSERT because an ASSERT macro returns without a value,
  // which a function returning a vector cannot do. A failed check therefore lets the code run on,
  // and the early return below keeps lines[0] and lines[1] within bounds.
  EXPECT_TRUE(EndedOnItsOwn(result)) << result.status << result.errors;
  auto lines = result.Lines();
  EXPECT_GE(lines.size(), 2u) << result.output;
  if (lines.size() < 2) return {};
  EXPECT_TRUE(lines[0].starts_with("Date and time: ")) << lines[0];
  EXPECT_EQ(lines[1], "");
  return {lines.begin() + 2, lines.end()};
}

// Folders are given with forward slashes, as host paths; missing parents are made too, so
// "Work/Docs" needs no entry for "Work". A folder that already exists is no error.
void MakeFolders(Sandbox& box, char drive, const std::vector<std::string>& folders) {
  for (const auto& folder : folders) fs::create_directories(box.Drive(drive) / folder);
}

TEST(Help, NoArgumentShowsTheTextAndEndsAfterOneLine) {
  Sandbox box;
  // Two lines are typed although one ends the wait: the output must be the help text alone,
  // whatever the line says.
  auto lines = RunLines(e2e::Run(box, {}, "anything typed\nmore\n"));
  EXPECT_EQ(lines, HelpTexts());
}

// The whole text once, each line in its colours; then the top screenful again
// in the same colours: the highlighted lines share one colour pair, the
// others another.
TEST(Help, ATerminalShowsTheBeginningAgainInItsColoursBeforeTheWait) {
  if (OnWine()) GTEST_SKIP() << "a Windows console scrolls its own buffer";
  Sandbox box;
  const int rows = 40;
  auto result = RunInTerminal(box, {}, {"\r"}, rows);
  ASSERT_EQ(result.status, StoppedStatus()) << result.output;
  const std::vector<ColouredLine> lines = ColouredLines(result.output);
  const std::vector<HelpLine>& help = HelpScreen();
  std::set<std::string> highlights, normals;
  std::vector<size_t> dateLines;
  size_t next = 0;
  // The date line, the empty line and help lines 1 to 36 fill 38 rows; two
  // stay free for the typed line and what follows it.
  for (size_t count : {help.size(), size_t{36}}) {
    // The search starts behind the block just checked, so the second round finds the second date
    // line and not the first again. If there is none, top reaches lines.size() and the ASSERT
    // below ends the test before anything is read out of range.
    size_t top = next;
    while (top < lines.size() && !lines[top].text.starts_with("Date and time: ")) ++top;
    ASSERT_LE(top + 2 + count, lines.size()) << result.output;
    dateLines.push_back(top);
    EXPECT_EQ(lines[top + 1].text, "");
    for (size_t i = 0; i < count; ++i) {
      const ColouredLine& line = lines[top + 2 + i];
      // Both rounds put their colours into the same two sets, so the sizes of 1 checked at the end
      // also prove that the second showing uses the colours of the first.
      EXPECT_EQ(line.text, help[i].text) << "line " << i + 1;
      (help[i].highlighted ? highlights : normals).insert(line.colours);
    }
    next = top + 2 + count;
  }
  // The repeated header carries the very same date text, not a fresh reading of the clock.
  EXPECT_EQ(lines[dateLines[1]].text, lines[dateLines[0]].text);
  // help[36] is the 37th help line. Finding it here would mean that the second showing ran past
  // the 36 lines that fit.
  if (next < lines.size()) {
    EXPECT_NE(lines[next].text, help[36].text);
  }
  EXPECT_EQ(highlights.size(), 1u);
  EXPECT_EQ(normals.size(), 1u);
  EXPECT_NE(highlights, normals);
}

// One input that must stop the run during intake. Paths are written as the program sees them, with
// backslashes, and expected holds the whole output after the date header.
struct StopCase {
  std::string name;
  std::vector<std::pair<std::string, std::string>> files;  // path on E:, content
  std::vector<std::string> folders;                        // on E:
  std::vector<std::string> args;
  std::vector<std::string> expected;
};

TEST(Intake, StopsWithTwoLinesAndOneWait) {
  // 1001 is one more than the limit; AThousandEntriesAreAccepted holds the other side of it. The
  // entries are all the same folder, so repeated ones count singly towards the limit.
  std::string tooMany;
  for (int i = 0; i < 1001; ++i) tooMany += "Docs\r\n";
  std::vector<std::string> manyArgs(1001, "E:\\Docs");
  const StopCase cases[] = {
      {"doc extension",
       {{"list.doc", "Docs\r\n"}},
       {"Docs"},
       {"E:\\list.doc"},
       {"Sorry, the extension of the dragged file: E:\\list.doc",
        "is not txt. Program will be closed. Press ENTER!"}},
      {".txt.bak",
       {{"list.txt.bak", "Docs\r\n"}},
       {"Docs"},
       {"E:\\list.txt.bak"},
       {"Sorry, the extension of the dragged file: E:\\list.txt.bak",
        "is not txt. Program will be closed. Press ENTER!"}},
      {"no extension, dot in a folder",
       {{"my.txt\\list", "Docs\r\n"}},
       {"Docs"},
       {"E:\\my.txt\\list"},
       {"Sorry, the extension of the dragged file: E:\\my.txt\\list",
        "is not txt. Program will be closed. Press ENTER!"}},
      {"blank lines",
       {{"list.txt", "\r\n   \r\n\r\n"}},
       {},
       {"E:\\list.txt"},
       {"Sorry, the dragged file: E:\\list.txt", "is empty. Program will be closed. Press ENTER!"}},
      {"dashes and dots",
       {{"list.txt", "----\r\n. . .\r\n"}},
       {},
       {"E:\\list.txt"},
       {"Sorry, the dragged file: E:\\list.txt", "is empty. Program will be closed. Press ENTER!"}},
      {"control file too short",
       {{"pair.txt", "* header\r\n\r\nZ:\\\r\n--\r\n"}},
       {},
       {"E:\\pair.txt"},
       {"Sorry, the file of folderpair: E:\\pair.txt",
        "is too short. Program will be closed. Press ENTER!"}},
      {"missing dragged folder",
       {},
       {"Docs"},
       {"E:\\Docs", "E:\\Nope", "E:\\Gone"},
       {"Sorry, the folder: E:\\Nope", "is not accessible. Program will be closed. Press ENTER!"}},
      {"text file not first",
       {{"list.txt", "Docs\r\n"}},
       {"Docs"},
       {"E:\\Docs", "E:\\list.txt"},
       {"Sorry, the folder: E:\\list.txt",
        "is not accessible. Program will be closed. Press ENTER!"}},
      {"leading blanks kept",
       {{"list.txt", "Docs\r\n  Docs\r\n"}},
       {"Docs"},
       {"E:\\list.txt"},
       {"Sorry, the folder: E:\\  Docs",
        "is not accessible. Program will be closed. Press ENTER!"}},
      {"Z: alone",
       {{"list.txt", "Z:\r\n"}},
       {},
       {"E:\\list.txt"},
       {"Sorry, the folder: E:\\Z:", "is not accessible. Program will be closed. Press ENTER!"}},
      {"network path",
       {{"list.txt", "\\\\nohost\\share\r\n"}},
       {},
       {"E:\\list.txt"},
       {"Sorry, the folder: \\\\nohost\\share",
        "is not accessible. Program will be closed. Press ENTER!"}},
      {"1001 folder lines",
       {{"list.txt", tooMany}},
       {"Docs"},
       {"E:\\list.txt"},
       {"Sorry, the dragged file: E:\\list.txt",
        "has more than 1000 folder lines. Program will be closed. Press ENTER!"}},
      {"1001 arguments",
       {},
       {"Docs"},
       manyArgs,
       {"Sorry, the number of dragged items: 1001",
        "is more than 1000. Program will be closed. Press ENTER!"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    // C:\Docs is there in each case, so a stop cannot come from a missing namesake of E:\Docs.
    MakeFolders(box, 'C', {"Docs"});
    MakeFolders(box, 'E', c.folders);
    for (const auto& [path, content] : c.files) {
      std::string hostPath = path;
      // On a POSIX host a backslash is an ordinary character of a name: without the change,
      // my.txt\list would become one file and not a file in a folder.
      for (char& ch : hostPath) ch = ch == '\\' ? '/' : ch;
      WriteFile(box.Drive('E') / hostPath, content);
    }
    // The stop waits for one line; nothing after it is read.
    EXPECT_EQ(RunLines(e2e::Run(box, c.args, "\nS\n")), c.expected);
  }
}

TEST(Intake, FolderListLinesAreCompletedOnTheDiskOfTheFile) {
  Sandbox box;
  MakeFolders(box, 'C', {"Work/Docs", "Music", "Pics", "Data", "Up"});
  MakeFolders(box, 'E', {"Work/Docs", "Music", "Pics", "Up"});
  MakeFolders(box, 'D', {"Data"});
  // The list stands on E:, so "Work\Docs" becomes E:\Work\Docs, and z: or Z: is replaced by E: as
  // well, while D:\Data keeps its own drive. The closing backslash of "z:\Music\" is dropped, but
  // the leading one of "\Pics" is kept behind the added one, giving E:\\Pics. A bare line feed
  // ends a line as well as CR LF does. The byte 0x1a ends the list: "Never" has no folder and
  // would otherwise stop the run.
  WriteFile(box.Drive('E') / "lists" / "list.TXT",
            "Work\\Docs\r\n"
            "\r\n"
            "z:\\Music\\\n"
            "-- . --\r\n"
            "\\Pics\r\n"
            "D:\\Data\r\n"
            "Z:\\Up\r\n"
            "\x1a"
            "Never\r\n");
  // E:\Ignored does not exist, yet the run goes on: after a list file in first place, further
  // arguments are not looked at.
  auto lines = RunLines(e2e::Run(box, {"E:\\lists\\list.TXT", "E:\\Ignored"}, "S"));
  auto expected =
      PairScreen(pairHeading,
                 {"C:\\Work\\Docs *** E:\\Work\\Docs", "C:\\Music *** E:\\Music",
                  "C:\\\\Pics *** E:\\\\Pics", "C:\\Data *** D:\\Data", "C:\\Up *** E:\\Up"},
                 "S");
  EXPECT_EQ(Head(lines, expected.size()), expected);
}

// Exactly 1000 entries pass, both as lines of a list and as arguments. The same folder given 1000
// times yields 1000 pairs, so duplicates are not merged.
TEST(Intake, AThousandEntriesAreAccepted) {
  Sandbox box;
  MakeFolders(box, 'C', {"Docs"});
  MakeFolders(box, 'E', {"Docs"});
  std::string list;
  for (int i = 0; i < 1000; ++i) list += "Docs\r\n";
  WriteFile(box.Drive('E') / "list.txt", list);
  std::vector<std::string> pairs(1000, "C:\\Docs *** E:\\Docs");
  auto expected = PairScreen(pairHeading, pairs, "N");
  EXPECT_EQ(Head(RunLines(e2e::Run(box, {"E:\\list.txt"}, "N")), expected.size()), expected);
  EXPECT_EQ(Head(RunLines(e2e::Run(box, std::vector<std::string>(1000, "E:\\Docs"), "N")),
                 expected.size()),
            expected);
}

TEST(Intake, ControlFileGivesFolderPairMode) {
  Sandbox box;
  MakeFolders(box, 'C', {"documents"});
  // The line starting with * makes this a control file, even below an empty line. Its next two
  // real lines are the pair: "Z:\" stands for the drive of the file, "..." is skipped, and
  // C:\documents comes second. The last line names no existing folder and still does no harm,
  // because the pair is already complete.
  WriteFile(box.Drive('E') / "doc.txt",
            "\r\n"
            "*Synchronize C:\\DOCUMENTS\r\n"
            "Z:\\\r\n"
            "...\r\n"
            "C:\\documents\r\n"
            "E:\\NotAFolder, a comment\r\n");
  auto lines = RunLines(e2e::Run(box, {"E:\\doc.txt"}, "s"));
  // The Z:\ line loses its backslash; Windows then reads the drive from its
  // root, never from a current folder there, and shows the root whole.
  const std::string folder1 = OnWine() ? "E:\\" : "E:";
  auto expected =
      PairScreen("Folders to be synchronized (1) *** (2)", {folder1 + " *** C:\\documents"}, "S");
  EXPECT_EQ(Head(lines, expected.size()), expected);
}

// A relative argument names the folder below the current one, as a shell
// means it: made whole, it gives the pair, the active root and the place of
// the program's own files.
TEST(Intake, ARelativeArgumentIsMadeWhole) {
  // All the forms lead from E:\Tools to E:\Docs. Those with backslashes or a drive letter without
  // a root have this meaning under Windows path rules only, so they are tried on Wine alone.
  std::vector<std::string> arguments = {"../Docs"};
  if (OnWine())
    arguments.insert(arguments.end(), {"..\\Docs", ".\\..\\Docs\\", "\\Docs", "E:..\\Docs"});
  for (const std::string& argument : arguments) {
    SCOPED_TRACE(argument);
    Sandbox box;
    MakeFolders(box, 'C', {"Docs"});
    MakeFolders(box, 'E', {"Docs", "Tools"});
    box.workingFolder = box.Drive('E') / "Tools";
    // Of equal age and unequal size: a conflict for the report in the active root.
    Put(box.Drive('C') / "Docs" / "c.txt", "abc");
    Put(box.Drive('E') / "Docs" / "c.txt", "abcde");
    auto lines = RunLines(e2e::Run(box, {argument}, "S"));
    auto expected = PairScreen(pairHeading, {"C:\\Docs *** E:\\Docs"}, "S");
    EXPECT_EQ(Head(lines, expected.size()), expected);
    EXPECT_TRUE(fs::exists(box.Drive('E') / "twinfoldproblematic.txt"));
    // E:\Tools must stay empty: a root taken from the unfinished argument could have put the
    // report in the current folder.
    EXPECT_TRUE(fs::is_empty(box.workingFolder));
  }
}

TEST(Namesakes, AreLookedForOnCThenBelowMyDocumentsThenOnD) {
  Sandbox box;
  MakeFolders(box, 'C', {"Docs"});
  MakeFolders(box, 'D', {"Docs", "Mine", "Only"});
  for (const char* folder : {"Docs", "Mine"}) fs::create_directories(box.Documents() / folder);
  MakeFolders(box, 'E', {"Docs", "Mine", "Only"});
  auto lines = RunLines(e2e::Run(box, {"E:\\Docs", "E:\\Mine", "E:\\Only", "E:\\"}, "n"));
  auto expected = PairScreen(pairHeading,
                             {"C:\\Docs *** E:\\Docs", box.DocumentsText() + "\\Mine *** E:\\Mine",
                              "D:\\Only *** E:\\Only", "C:\\ *** E:\\"},
                             "N");
  EXPECT_EQ(Head(lines, expected.size()), expected);
}

// With D: as the active disk, a search there would find D:\Stick itself. Stick is missing on C:,
// so it must be reported as having no namesake, while Docs still forms its pair.
TEST(Namesakes, DriveDIsNotSearchedWhenItIsTheActiveDisk) {
  Sandbox box;
  MakeFolders(box, 'C', {"Docs"});
  MakeFolders(box, 'D', {"Docs", "Stick"});
  auto lines = RunLines(e2e::Run(box, {"D:\\Docs", "D:\\Stick"}, "S"));
  std::vector<std::string> expected = {"Attention, the folder D:\\Stick", "has no namesake!"};
  auto screen = PairScreen(pairHeading, {"C:\\Docs *** D:\\Docs"}, "S");
  expected.insert(expected.end(), screen.begin(), screen.end());
  EXPECT_EQ(Head(lines, expected.size()), expected);
}

// The exclusion of D: compares the letter as typed, so d:\Stick is still searched for on D:. The
// check for one and the same folder then catches the pair, and as it was the only one, the run
// stops.
TEST(Namesakes, OnlyTheCapitalDKeepsDriveDOutOfTheSearch) {
  Sandbox box;
  MakeFolders(box, 'D', {"Stick"});
  // Found on D:, where it is the folder itself: a pair refused.
  auto lines = RunLines(e2e::Run(box, {"d:\\Stick"}, "\nS\n"));
  EXPECT_EQ(lines,
            (std::vector<std::string>{"Attention, the folders D:\\Stick *** d:\\Stick",
                                      "are one and the same folder!",
                                      "Sorry, there are no associated folders!", programClosed}));
}

// The notice comes before the pair screen, and the folders around the dropped one keep their
// order.
TEST(Namesakes, AFolderWithoutNamesakeIsDroppedAfterANotice) {
  Sandbox box;
  MakeFolders(box, 'C', {"A", "C"});
  MakeFolders(box, 'E', {"A", "B", "C"});
  auto lines = RunLines(e2e::Run(box, {"E:\\A", "E:\\B", "E:\\C"}, "S"));
  std::vector<std::string> expected = {"Attention, the folder E:\\B", "has no namesake!"};
  auto screen = PairScreen(pairHeading, {"C:\\A *** E:\\A", "C:\\C *** E:\\C"}, "S");
  expected.insert(expected.end(), screen.begin(), screen.end());
  EXPECT_EQ(Head(lines, expected.size()), expected);
}

// Each folder gets its own notice before the one closing message, so the run does not stop at the
// first failure.
TEST(Namesakes, NoneAtAllStopsTheRun) {
  Sandbox box;
  MakeFolders(box, 'E', {"X", "Y"});
  auto lines = RunLines(e2e::Run(box, {"E:\\X", "E:\\Y"}, "\nS\n"));
  EXPECT_EQ(lines,
            (std::vector<std::string>{"Attention, the folder E:\\X", "has no namesake!",
                                      "Attention, the folder E:\\Y", "has no namesake!",
                                      "Sorry, there are no associated folders!", programClosed}));
}

// An empty echo marks keys that hold no answer. The s suffix on two of the strings is needed
// because a plain literal converted to std::string would end at its \0, and the answer behind it
// would never be sent.
TEST(SubfolderQuestion, TakesSOrNInAnyCaseAndIgnoresOtherKeys) {
  struct Case {
    std::string keys;
    std::string echo;
  } cases[] = {
      {"s", "S"},
      {"n", "N"},
      {"S", "S"},
      {"N", "N"},
      {"yY\r\n x", "" /* still waiting */},
      {"y\r\nq\0n"s, "N"},
      {"\0S"s, "S"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    FolderPair docs;
    auto result = docs.Run(c.keys);
    auto lines = RunLines(result);
    auto expected = PairScreen(pairHeading, {"C:\\Docs *** E:\\Docs"}, c.echo);
    if (c.echo.empty()) {
      // End of input at the question ends the run; nothing was echoed.
      EXPECT_EQ(lines, expected);
      // The cursor is still behind the prompt: a line break here would mean that the program had
      // taken something as an answer.
      EXPECT_FALSE(result.output.ends_with("\n"));
    } else {
      EXPECT_EQ(Head(lines, expected.size()), expected);
    }
  }
}

TEST(SubfolderQuestion, EscEndsTheRunWithoutAWord) {
  FolderPair docs;
  // The y is ignored and Esc ends the run, so the S behind it must not be echoed; the output has
  // to end with the bare prompt.
  auto result = docs.Run("y\x1bS\n\n");
  EXPECT_EQ(RunLines(result), PairScreen(pairHeading, {"C:\\Docs *** E:\\Docs"}, ""));
  EXPECT_TRUE(result.output.ends_with(questionPrompt));
}

TEST(SubfolderQuestion, AnExtendedKeyCodeIsJudgedLikeACharacter) {
  Sandbox box;
  MakeFolders(box, 'C', {"Docs"});
  MakeFolders(box, 'E', {"Docs"});
  // Delete gives 0 then 83, the code of S; the empty folders leave nothing to do.
  auto result = RunInTerminal(box, {"E:\\Docs"}, {"y", "\x1b[3~", "\r"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find(questionPrompt + "S"), std::string::npos) << result.output;
}

// Here the Esc byte comes alone, with nothing after it to tell it from the start of a longer key
// sequence. The program must still take it as Esc and end without waiting for another key.
TEST(SubfolderQuestion, EscInATerminalEndsTheRunAtOnce) {
  FolderPair docs;
  auto result = RunInTerminal(docs.box, {"E:\\Docs"}, {"\x1b"}, 40, 10);
  EXPECT_EQ(result.status, StoppedStatus());
  EXPECT_FALSE(result.timedOut);
  size_t prompt = result.output.find(questionPrompt);
  // Without this stop a missing prompt would leave npos as the start of the next search, which
  // then finds nothing and passes for the wrong reason.
  ASSERT_NE(prompt, std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("Date and time", prompt), std::string::npos);
}

// An absolute host path below the folder that stands for E: must be shown and paired as E:\Docs.
// The list file names Work and not Docs, so its pair can come from the line in the list alone.
TEST(HostPaths, AnArgumentInsideAMappedFolderReadsAsItsDrive) {
  if (OnWine()) GTEST_SKIP() << "host paths are a POSIX matter";
  Sandbox box;
  MakeFolders(box, 'C', {"Docs", "Work"});
  MakeFolders(box, 'E', {"Docs", "Work"});
  auto expected = PairScreen(pairHeading, {"C:\\Docs *** E:\\Docs"}, "S");
  auto lines = RunLines(e2e::Run(box, {(box.Drive('E') / "Docs").string()}, "S"));
  EXPECT_EQ(Head(lines, expected.size()), expected);
  // A list file given as a host path completes its lines on E:.
  WriteFile(box.Drive('E') / "list.txt", "Work\r\n");
  expected = PairScreen(pairHeading, {"C:\\Work *** E:\\Work"}, "S");
  lines = RunLines(e2e::Run(box, {(box.Drive('E') / "list.txt").string()}, "S"));
  EXPECT_EQ(Head(lines, expected.size()), expected);
}

}  // namespace
}  // namespace e2e
