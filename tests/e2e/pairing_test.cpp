#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/screens.h"

namespace e2e {
namespace {

using namespace std::string_literals;

// The help text as the user must see it, line by line.
const std::vector<std::string> helpText = {
    " NB: An icon of an external folder should be dragged onto the program icon.",
    "     Press ENTER and try again!                                            ",
    "",
    " Twinfold is a tool for an MS Windows user who does not like another",
    " program for synchronizing the internal disk with an external memory",
    " (USB memory stick, external disk etc.). Several computers can be matched",
    " when synchronized with the same external memory. The file Twinfold.exe can",
    " be located in an arbitrary folder of an arbitrary disk, e.g. on a USB",
    " memory stick. Installation is not required. The actual location of the",
    " program is detected automatically.",
    "",
    " The sole result of a double click on the program icon is a brief",
    " instruction on the computer screen. The way to launch the program is to",
    " drag the icon of a folder from the external memory (abbreviated as",
    " extramemory below) onto the program icon. The program will look for a",
    " folder of the same name from internal disks following the order: 1) the",
    " root folder of C, 2) My Documents of the user, 3) if D is an internal hard",
    " disk then the root folder of D. Two folders are decided the namesakes only",
    " if the paths beginning from the root folders fully coincide whereby",
    " My Documents is considered equivalent of a root folder. The dragged exter-",
    " nal folder and its internal namesake are called the associated folders.",
    " The first message on the screen notifies the user about the folders to be",
    " synchronized and how is possible to quit the program without any action.",
    " Thereafter it asks whether to include all subfolders or not. Next the",
    " contents of associated folders (and their subfolders depending on the",
    " request) are compared and the lists of unpaired and updated files in",
    " both folders are displayed (on the screen up to 32 files of every kind).",
    " Unpaired files are considered as new files in one of the associated",
    " folders. If one or more new or updated files is found then",
    " the user is asked to choose:",
    "     S) save full list of unpaired and updated files into a new text file,",
    "    MC) copy new and updated files from the extramemory",
    "        to the internal disk,",
    "    CM) copy new and updated files from the internal disk",
    "        to the extramemory,",
    "    CR) delete unpaired files from the internal disk to the Recycle Bin,",
    "    MR) delete unpaired files from the extramemory to the Recycle Bin,",
    "    C0) delete unpaired files from the internal disk finally,",
    "    M0) delete unpaired files from the extramemory finally,",
    "     X) finish and close the program.",
    " The user is asked to confirm the deletion of every single file or",
    " the full list. Copying of files is a batch process. This process",
    " can be interrupted pressing the key Esc. ",
    "",
    " If the number of files exceeds 32 and user is not sure that all new and",
    " updated files should be copied then the first operation might be S.",
    "",
    " Several folders can be selected and dragged together to the program icon.",
    " In this case all dragged folders will be processed. An alternative method",
    " is to drag a text file (extension .txt), which consists of a list of fold-",
    " ers. Every line of such a file should consist of a path of one folder",
    " starting from the root folder of this extramemory where the dragged file",
    " is located. The letter of the disk and symbols :\\ may be omitted. Text",
    " lines that do not consist of any number or letter are ignored.",
    "",
    " By default a file is not listed and processed if it is attributed as",
    " Hidden or Sys, its name begins with ~$ or ~WRL, its extension is .tmp or",
    " .lnk. A file with the extension .mp3 is considered as updated only if its",
    " size has changed. If copying or deleting fails (typical reasons: a file to",
    " be replaced is open by another process or has an attribute ReadOnly,",
    " a file to be deleted does not fit into the Recycle Bin, disk failure etc.)",
    " then a message will appear on the screen. Copying will be rejected if",
    " associated files have the same name and age but different sizes (this may",
    " be caused by a virus). The list of such files will be automatically saved",
    " into the root folder of the extramemory as a special file",
    " twinfoldproblematic.txt. If this file exists then new information will be",
    " appended to the existing file.",
    "",
    " Warning: if the extramemory is a network disk then the probability of",
    " technical failures may increase depending on the quality of network",
    " connection.",
    " ",
    " Additional features",
    " The set of exception specifiers (~$, ~WRL, .tmp, .lnk, .mp3) can be",
    " modified including the file twinfoldtaboo.txt into the root folder of",
    " the extramemory. Every line in this file is an instruction to prohibit",
    " copying of certain kind of files. A line beginning with a colon excludes",
    " files with names beginning with the symbols following the colon. A line",
    " beginning with a period excludes files with the extension following the",
    " period. If the period is replaced by a slash then the files with the",
    " specified extension will be ruled out only if they have equal sizes.",
    " By default the prohibition lines are expected to be:",
    "       :~$",
    "       :~WRL",
    "       .tmp",
    "       .lnk",
    "       /mp3",
    " An arbitrary pair of folders can be synchronized by dragging a special ",
    " control file onto the icon of Twinfold.exe. The control file should have",
    " the extension .txt and consist of three lines:",
    "       1) header with the first symbol being an asterisk *,",
    "       2) full path of the first folder,",
    "       3) full path of the second folder,",
    " The asterisk in the header may follow with a commentary. Additional com-",
    " mentary lines may be included after the third line. The disk where the ",
    " control file is located is activated and considered as the control disk. ",
    " When writing the full path of a folder the letter of the control disk can ",
    " be written as Z. The program will automatically replace Z with the actual ",
    " letter of the control disk.",
    "      Example: The files in the root folder of a memory stick may",
    " synchronized with the file in the folder documents in the root directory",
    " of the internal disk using a three-line control file doc.txt:",
    "       Synchronize C:\\DOCUMENTS",
    "       Z:\\",
    "       C:\\documents",
    "",
    " Technical remarks",
    " * The program will not copy empty subfolders and will not delete",
    "   subfolders that are left empty.",
    " * The program is not able to move the files. As a replacement, it proposes",
    "   an uneconomic way to copy a file and afterwards delete the source.",
    " * Two files are considered of equal age if the difference in ages",
    "   is 0+-7 s or 3600+-7 s. The second criterion is necessary considering",
    "   the daylight saving clock jumps.",
    " * The maximum number of files in one folder is 200000 and",
    "   the number of files to copy 100000.",
    " * The files are copied using the function CopyFileEx of MS Windows",
    "   kernel32.dll that is copying extended attributes and supports",
    "   encryption (flag 8), see",
    "   Microsoft's Win32 API documentation of the function CopyFileEx.",
    " ",
    " NB: An icon of an external folder should be dragged onto the program icon.",
    "     Press ENTER and try again!                                            ",
};

const std::string programClosed = "Program will be closed. Press ENTER!";

// The lines after the date line and the empty line below it.
std::vector<std::string> RunLines(const RunResult& result) {
  EXPECT_TRUE(EndedOnItsOwn(result)) << result.status << result.errors;
  auto lines = result.Lines();
  EXPECT_GE(lines.size(), 2u) << result.output;
  if (lines.size() < 2) return {};
  EXPECT_TRUE(lines[0].starts_with("Date and time: ")) << lines[0];
  EXPECT_EQ(lines[1], "");
  return {lines.begin() + 2, lines.end()};
}

void MakeFolders(Sandbox& box, char drive, const std::vector<std::string>& folders) {
  for (const auto& folder : folders) fs::create_directories(box.Drive(drive) / folder);
}

TEST(Help, NoArgumentShowsTheTextAndEndsAfterOneLine) {
  Sandbox box;
  auto lines = RunLines(e2e::Run(box, {}, "anything typed\nmore\n"));
  EXPECT_EQ(lines, helpText);
}

TEST(Help, ATerminalShowsTheBeginningAgainBeforeTheWait) {
  if (OnWine()) GTEST_SKIP() << "a Windows console scrolls its own buffer";
  Sandbox box;
  const int rows = 40;
  auto result = RunInTerminal(box, {}, {"\r"}, rows);
  ASSERT_EQ(result.status, StoppedStatus()) << result.output;
  // Everything was written once; then the top screenful came back.
  size_t end = result.output.find(helpText[118]);
  ASSERT_NE(end, std::string::npos) << result.output;
  EXPECT_NE(result.output.find(helpText[122], end), std::string::npos);
  std::string repaint = result.output.substr(end);
  size_t date = repaint.find("Date and time: ");
  ASSERT_NE(date, std::string::npos);
  size_t firstDate = result.output.find("Date and time: ");
  EXPECT_EQ(repaint.substr(date, 34), result.output.substr(firstDate, 34));
  EXPECT_NE(repaint.find(helpText[0], date), std::string::npos);
  // The date line, the empty line and help lines 1 to 36 fill 38 rows; two
  // stay free for the typed line and what follows it.
  EXPECT_NE(repaint.find(helpText[35], date), std::string::npos);
  EXPECT_EQ(repaint.find(helpText[36], date), std::string::npos);
}

struct StopCase {
  std::string name;
  std::vector<std::pair<std::string, std::string>> files;  // path on E:, content
  std::vector<std::string> folders;                        // on E:
  std::vector<std::string> args;
  std::vector<std::string> expected;
};

TEST(Intake, StopsWithTwoLinesAndOneWait) {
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
    MakeFolders(box, 'C', {"Docs"});
    MakeFolders(box, 'E', c.folders);
    for (const auto& [path, content] : c.files) {
      std::string hostPath = path;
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
  auto lines = RunLines(e2e::Run(box, {"E:\\lists\\list.TXT", "E:\\Ignored"}, "S"));
  auto expected =
      PairScreen(pairHeading,
                 {"C:\\Work\\Docs *** E:\\Work\\Docs", "C:\\Music *** E:\\Music",
                  "C:\\\\Pics *** E:\\\\Pics", "C:\\Data *** D:\\Data", "C:\\Up *** E:\\Up"},
                 "S");
  EXPECT_EQ(Head(lines, expected.size()), expected);
}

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

TEST(Namesakes, NoneAtAllStopsTheRun) {
  Sandbox box;
  MakeFolders(box, 'E', {"X", "Y"});
  auto lines = RunLines(e2e::Run(box, {"E:\\X", "E:\\Y"}, "\nS\n"));
  EXPECT_EQ(lines,
            (std::vector<std::string>{"Attention, the folder E:\\X", "has no namesake!",
                                      "Attention, the folder E:\\Y", "has no namesake!",
                                      "Sorry, there are no associated folders!", programClosed}));
}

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
      EXPECT_FALSE(result.output.ends_with("\n"));
    } else {
      EXPECT_EQ(Head(lines, expected.size()), expected);
    }
  }
}

TEST(SubfolderQuestion, EscEndsTheRunWithoutAWord) {
  FolderPair docs;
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

TEST(SubfolderQuestion, EscInATerminalEndsTheRunAtOnce) {
  FolderPair docs;
  auto result = RunInTerminal(docs.box, {"E:\\Docs"}, {"\x1b"}, 40, 10);
  EXPECT_EQ(result.status, StoppedStatus());
  EXPECT_FALSE(result.timedOut);
  size_t prompt = result.output.find(questionPrompt);
  ASSERT_NE(prompt, std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("Date and time", prompt), std::string::npos);
}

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
