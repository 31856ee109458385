// Inputs that could mislead the program: lines of a dragged file that lead
// off the stick or hold control bytes, pairs that overlap, the program's own
// files replaced by links, a stick that cannot be written, settings files
// that are no files, and drives that run out of letters.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/screens.h"

namespace e2e {
namespace {

using namespace std::string_literals;

const std::string programClosed = "Program will be closed. Press ENTER!";
const std::string notAccessible = "is not accessible. Program will be closed. Press ENTER!";
// What a run ends with once its last pair has been dropped; tests append it to the expected lines
// after the "Attention" lines. It reads programClosed during static initialization, so it must
// stay below it in this file.
const Lines noPairsLeft = {"Sorry, there are no associated folders!", programClosed};

// The lines after the date line and the empty line below it.
Lines RunLines(const RunResult& result) {
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
  // function returns Lines.
  EXPECT_TRUE(EndedOnItsOwn(result)) << result.status << result.errors;
  auto lines = result.Lines();
  // With fewer than two lines, begin() + 2 would run past the end. The failure is recorded with
  // the raw output, and the empty result lets the caller's own comparison go on.
  if (lines.size() < 2) {
    ADD_FAILURE() << result.output;
    return {};
  }
  return {lines.begin() + 2, lines.end()};
}

// Compares whole lines, leading blanks included, so an entry such as "  1) C:\Docs\kept.txt" must
// be given with its indent.
bool Contains(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each case needs exactly two lines after the date, the folder and the refusal. A run that got as
// far as a pair screen or a question would print more and fail. The last two cases show that one
// bad line stops the run even after another folder line.
TEST(BadListLines, NameNoFolderAndShowNoControlByte) {
  struct Case {
    std::string name;
    std::string file;   // the text of E:\list.txt
    std::string shown;  // the folder the stop names
  };
  Sandbox box;
  // Both spellings exist on both drives. A program that cut the name at the NUL would find Docs,
  // and one that looked up the shown text would find Docs?junk, so neither mistake could pass as a
  // missing folder.
  for (const char* folder : {"Docs", "Docs?junk"}) {
    fs::create_directories(box.Drive('C') / folder);
    fs::create_directories(box.Drive('E') / folder);
  }
  // A host folder that exists, so that only the refusal can stop the run.
  const std::string host = (box.Drive('C') / "Docs").string();
  const Case cases[] = {
      {"NUL cuts the name", "Docs\0junk\r\n"s, "E:\\Docs?junk"},
      {"terminal title", "Docs\x1b]0;title\a\r\n", "E:\\Docs?]0;title?"},
      {"screen clear", "\x1b[2JDocs\r\n", "E:\\?[2JDocs"},
      {"DEL", "Docs\x7f\r\n", "E:\\Docs?"},
      {"tab", "Docs\tx\r\n", "E:\\Docs?x"},
      {"up past the root", "..\\Docs\r\n", "E:\\..\\Docs"},
      {"up past the root from a folder", "Docs\\..\\..\\Docs\r\n", "E:\\Docs\\..\\..\\Docs"},
      {"host path behind a colon", "/:/../" + host + "\r\n", "/:/../" + host},
      {"no letter before the colon", ".:\\Docs\r\n", ".:\\Docs"},
      {"second line bad", "Docs\r\nDocs\x1b\r\n", "E:\\Docs?"},
      {"control file", "* pair\r\nZ:\\Docs\r\nC:\\Docs\x07\r\n", "C:\\Docs?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(box.Drive('E') / "list.txt", c.file);
    auto result = e2e::Run(box, {"E:\\list.txt"}, "\nS\n");
    EXPECT_EQ(RunLines(result), (Lines{"Sorry, the folder: " + c.shown, notAccessible}));
    // Searches the whole output, including the two lines that RunLines drops. The NUL is added as
    // a char, so it counts among the bytes looked for.
    EXPECT_EQ(result.output.find_first_of("\x1b\a\x7f\t"s + '\0'), std::string::npos);
  }
}

// The counterpart of the refused "..\Docs": here ".." only undoes Other and ends at the drive's
// root, not above it. Other is never created, so the name must be accepted without it, and it is
// shown as written on both sides.
TEST(BadListLines, ADotDotInsideTheDriveIsAFolderLikeAnyOther) {
  Sandbox box;
  for (char drive : {'C', 'E'}) fs::create_directories(box.Drive(drive) / "Docs");
  WriteFile(box.Drive('E') / "list.txt", "Other\\..\\Docs\r\n");
  auto lines = RunLines(e2e::Run(box, {"E:\\list.txt"}, "N"));
  auto expected = PairScreen(pairHeading, {"C:\\Other\\..\\Docs *** E:\\Other\\..\\Docs"}, "N");
  EXPECT_EQ(Head(lines, expected.size()), expected);
}

// The three bytes EF BB BF are the UTF-8 byte order mark. Left in place, they would keep the
// control file's first line from starting with its star, and the first rule from being plain
// ".out".
TEST(ByteOrderMark, BeginsNoLineOfAControlFileOrOfTheRules) {
  Sandbox box;
  fs::create_directories(box.Drive('C') / "Docs");
  fs::create_directories(box.Drive('E') / "Docs");
  Put(box.Drive('C') / "Docs" / "kept.txt", "k");
  Put(box.Drive('C') / "Docs" / "left.out", "l");
  WriteFile(box.Drive('E') / "twinfoldtaboo.txt", "\xef\xbb\xbf.out\r\n");
  WriteFile(box.Drive('E') / "pair.txt", "\xef\xbb\xbf* pair\r\nC:\\Docs\r\nZ:\\Docs\r\n");
  // N answers the subfolder question, X leaves the menu and the last ENTER answers the closing
  // wait.
  auto lines = RunLines(e2e::Run(box, {"E:\\pair.txt"}, "NX\n\n"));
  auto expected =
      PairScreen("Folders to be synchronized (1) *** (2)", {"C:\\Docs *** E:\\Docs"}, "N");
  EXPECT_EQ(Head(lines, expected.size()), expected);
  // Two files are missing on the stick, kept.txt and left.out. A count of 1 therefore shows that
  // the first rule took effect in spite of the mark before it.
  EXPECT_TRUE(Contains(lines, "1 new files in the first folder (1):"));
  EXPECT_TRUE(Contains(lines, "  1) C:\\Docs\\kept.txt"));
}

// The overlap counts only once subfolders are included, so the refusal comes after the answer S
// and the pair screen stands before it. Z: in the control file is shown as E:, the drive that
// holds the file.
TEST(OverlappingPairs, AControlFileOfAFolderAndOneInsideItStopsWithSubfolders) {
  Sandbox box;
  fs::create_directories(box.Drive('E') / "Docs" / "Sub");
  WriteFile(box.Drive('E') / "pair.txt", "*\r\nZ:\\Docs\r\nZ:\\Docs\\Sub\r\n");
  const Lines pair = {"E:\\Docs *** E:\\Docs\\Sub"};
  auto lines = RunLines(e2e::Run(box, {"E:\\pair.txt"}, "S\nX\n"));
  EXPECT_EQ(lines,
            Cat({PairScreen("Folders to be synchronized (1) *** (2)", pair, "S"),
                 {"Attention, the folders E:\\Docs *** E:\\Docs\\Sub", "lie one inside the other!"},
                 noPairsLeft}));
  // Without subfolders the two hold different files.
  lines = RunLines(e2e::Run(box, {"E:\\pair.txt"}, "N"));
  // Seven lines are the screen for this one pair and the first scan line, which shows that the run
  // went past the overlap check.
  EXPECT_EQ(Head(lines, 7), Cat({PairScreen("Folders to be synchronized (1) *** (2)", pair, "N"),
                                 {"Scanning folder 2 ..."}}));
}

// The second line differs by the letter z:, its lower case and a trailing backslash, yet both come
// out as E:\Docs. One folder given twice is wrong with or without subfolders, so the stop comes
// before the question and no pair screen is expected.
TEST(OverlappingPairs, AControlFileOfOneFolderTwiceStops) {
  Sandbox box;
  fs::create_directories(box.Drive('E') / "Docs");
  WriteFile(box.Drive('E') / "pair.txt", "*\r\nE:\\Docs\r\nz:\\Docs\\\r\n");
  auto lines = RunLines(e2e::Run(box, {"E:\\pair.txt"}, "\nS\n"));
  EXPECT_EQ(lines,
            Cat({{"Attention, the folders E:\\Docs *** E:\\Docs", "are one and the same folder!"},
                 noPairsLeft}));
}

// C:\B and E:\B are one folder on the host, so that pair is dropped with its message before the
// screen. The screen then lists only A, and the run goes on with it.
TEST(OverlappingPairs, AFolderThatIsItsOwnNamesakeIsDroppedAndTheOthersStay) {
  if (OnWine()) GTEST_SKIP() << "links and mapped host folders are a POSIX matter";
  Sandbox box;
  for (const char* folder : {"A", "B"}) fs::create_directories(box.Drive('E') / folder);
  fs::create_directories(box.Drive('C') / "A");
  // C:\B is E:\B by a link.
  fs::create_directory_symlink(box.Drive('E') / "B", box.Drive('C') / "B");
  auto lines = RunLines(e2e::Run(box, {"E:\\A", "E:\\B"}, "S"));
  auto expected = Cat({{"Attention, the folders C:\\B *** E:\\B", "are one and the same folder!"},
                       PairScreen(pairHeading, {"C:\\A *** E:\\A"}, "S")});
  EXPECT_EQ(Head(lines, expected.size()), expected);
}

TEST(OverlappingPairs, AStickFolderInsideTheInternalDiskIsRefused) {
  if (OnWine()) GTEST_SKIP() << "links and mapped host folders are a POSIX matter";
  struct Case {
    std::string name;
    std::string mapE;  // the host folder of E:, below drive C
    std::vector<std::string> args;
    Lines expected;
  };
  Sandbox box;
  const fs::path driveC = box.Drive('C');
  fs::create_directories(driveC / "stick" / "Docs");
  // The inner Docs is what E:\Docs means once E: is mapped to C:\Docs; the outer one is its
  // namesake on C:.
  fs::create_directories(driveC / "Docs" / "Docs");
  const Case cases[] = {
      // The stick has no letter of its own: its folder reads as C:\stick\Docs.
      {"same folder",
       "",
       {(driveC / "stick" / "Docs").string()},
       Cat({{"Attention, the folders C:\\stick\\Docs *** C:\\stick\\Docs",
             "are one and the same folder!"},
            noPairsLeft})},
      // E: is C:\Docs, so E:\Docs lies inside its namesake C:\Docs.
      {"inside its namesake",
       (driveC / "Docs").string(),
       {"E:\\Docs"},
       Cat({PairScreen(pairHeading, {"C:\\Docs *** E:\\Docs"}, "S"),
            {"Attention, the folders C:\\Docs *** E:\\Docs", "lie one inside the other!"},
            noPairsLeft})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning the whole vector replaces the mapping of the case before, since all cases share
    // one sandbox.
    box.settings = {"TWINFOLD_DRIVE_E=" + c.mapE};
    EXPECT_EQ(RunLines(e2e::Run(box, c.args, "S\nX\n")), c.expected);
  }
}

// The same folder under another spelling is found by what it is, never by
// how its text reads.
TEST(OverlappingPairs, AControlFileOfOneFolderSpeltTwoWaysIsFound) {
  // An empty expected stands for the usual outcome, one folder inside the other, and is filled in
  // by the loop below. Only a case that ends differently spells out its lines.
  struct Case {
    std::string name;
    std::string first, second;  // the folder lines
    Lines expected;
  };
  const std::string pairMode = "Folders to be synchronized (1) *** (2)";
  // The message repeats both folders as the control file spells and orders them. The check may
  // resolve ".." and slashes for itself, but the text shown must not change.
  auto inside = [&](const std::string& first, const std::string& second) {
    const std::string pair = first + " *** " + second;
    return Cat({PairScreen(pairMode, {pair}, "S"),
                {"Attention, the folders " + pair, "lie one inside the other!"},
                noPairsLeft});
  };
  std::vector<Case> cases = {
      {"dot-dot", "C:\\Data", "C:\\Z\\..\\Data\\sub", {}},
      {"slashes", "C:/Data/sub", "C:\\Data", {}},
      {"same folder by dot-dot", "C:\\Data", "C:\\Data\\sub\\..",
       Cat({{"Attention, the folders C:\\Data *** C:\\Data\\sub\\..",
             "are one and the same folder!"},
            noPairsLeft})},
  };
  // Windows names are one name in any case, beyond ASCII too.
  if (OnWine())
    cases.push_back({"case beyond ASCII", "C:\\\xc3\x84rger", "C:\\\xc3\xa4rger\\sub", {}});
  Sandbox box;
  fs::create_directories(box.Drive('C') / "Data" / "sub");
  // C3 84 and C3 A4 are the UTF-8 forms of capital and small A with diaeresis, so the extra case
  // for Windows names this same folder in the other case.
  fs::create_directories(box.Drive('C') / "\xc3\x84rger" / "sub");
  box.Drive('E');
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.expected.empty()) c.expected = inside(c.first, c.second);
    WriteFile(box.Drive('E') / "pair.txt", "* pair\r\n" + c.first + "\r\n" + c.second + "\r\n");
    EXPECT_EQ(RunLines(e2e::Run(box, {"E:\\pair.txt"}, "S\nX\n")), c.expected);
  }
}

// E: is the folder C:\Docs, so E:\Docs lies inside its own namesake.
TEST(OverlappingPairs, ADriveThatIsAFolderOfItsNamesakesDiskIsFound) {
  Sandbox box;
  fs::create_directories(box.Drive('C') / "Docs" / "Docs");
  // The link has to be in place before the first use of Drive('E'), because a symlink cannot be
  // created where something already stands.
  fs::create_directory_symlink(box.Drive('C') / "Docs", box.root / "drive_E");
  box.Drive('E');
  Put(box.Drive('C') / "Docs" / "only.txt", "the only copy");
  auto lines = RunLines(e2e::Run(box, {"E:\\Docs"}, "S\nM0\nd\nX\n"));
  EXPECT_EQ(lines,
            Cat({PairScreen(pairHeading, {"C:\\Docs *** E:\\Docs"}, "S"),
                 {"Attention, the folders C:\\Docs *** E:\\Docs", "lie one inside the other!"},
                 noPairsLeft}));
  // A deletion through E:\Docs would act on the same disk as C:\Docs, so the file must still be
  // there whatever the typed answers were.
  EXPECT_EQ(ReadFile(box.Drive('C') / "Docs" / "only.txt"), "the only copy");
}

// A bind mount shows a folder of the stick again on the internal disk; its
// ".." leads to where the mount stands, out of the stick's tree. The same
// files would be listed on both sides, and a deletion would take the only copy.
TEST(OverlappingPairs, ABindMountOfAStickFolderIsRefusedAsInsideItsNamesake) {
  if (OnWine()) GTEST_SKIP() << "a POSIX bind mount";
  if (geteuid() != 0) GTEST_SKIP() << "bind mounts need root";
  struct Case {
    const char* name;
    const char* bound;  // the folder of E: shown at C:\Docs
    Lines overlap;
  };
  const Case cases[] = {
      {"a subfolder",
       "Docs/sub",
       {"Attention, the folders C:\\Docs *** E:\\Docs", "lie one inside the other!"}},
      {"the namesake itself",
       "Docs",
       {"Attention, the folders C:\\Docs *** E:\\Docs", "are one and the same folder!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new pair for each case, so that no mount or file of the last one is left in its folders.
    FolderPair docs;
    Put(docs.extra / "sub" / "only.txt", "the only copy");
    const fs::path bound = docs.box.Drive('E') / c.bound;
    // For a bind mount the kernel ignores the file system type and the data, hence the null
    // pointers. Without the mount the two folders would be separate ones and the case would prove
    // nothing, so a failure ends the test.
    ASSERT_EQ(mount(bound.c_str(), docs.internal.c_str(), nullptr, MS_BIND, nullptr), 0)
        << std::strerror(errno);
    auto lines = RunLines(docs.Run("S\nM0\na"));
    // Unmounted before anything is checked, so that a failed check cannot leave the mount behind
    // and a later removal of the sandbox cannot reach the stick's files through it. MNT_DETACH
    // works even while the mount is still in use.
    umount2(docs.internal.c_str(), MNT_DETACH);
    // One and the same folder is refused before the question, so no pair screen comes first. With
    // Docs/sub bound, C:\Docs lies inside E:\Docs, which shows only after the answer S.
    const bool same = std::string(c.bound) == "Docs";
    EXPECT_EQ(lines, Cat({same ? Lines{} : PairScreen(pairHeading, {"C:\\Docs *** E:\\Docs"}, "S"),
                          c.overlap, noPairsLeft}));
    EXPECT_EQ(ReadFile(docs.extra / "sub" / "only.txt"), "the only copy");
  }
}

TEST(OwnFiles, ALinkInPlaceOfTheConflictReportOrTheLogIsNotFollowed) {
  if (OnWine()) GTEST_SKIP() << "links are a POSIX matter here";
  struct Case {
    std::string name;
    std::string input;
  } cases[] = {
      {"twinfoldproblematic.txt", "N"},
      {"Twinfodunprocessed.txt", "NCM\nX\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FolderPair docs;
    // The case of the first letter and the spelling tell the two names apart, as starts_with
    // compares exactly: the report begins with "twinfold", the log with "Twinfod". Each needs its
    // own situation before the program has something to write there.
    if (c.name.starts_with("twinfold")) {
      // A same-aged pair of different sizes, for the report.
      Put(docs.internal / "size.txt", "two");
      Put(docs.extra / "size.txt", "one!");
    } else {
      // A folder where the copy must go, for the log.
      Put(docs.internal / "new.txt", "n");
      fs::create_directory(docs.extra / "new.txt");
    }
    const fs::path outside = docs.box.root / "outside";
    fs::create_directory(outside);
    // A dangling link would have its target created by a careless write, an intact one would have
    // it overwritten. Both rounds use the same folders, so target and link are set up anew each
    // time.
    for (bool dangling : {true, false}) {
      const fs::path target = outside / "target.txt";
      fs::remove(target);
      if (!dangling) WriteFile(target, "mine");
      const fs::path link = docs.box.Drive('E') / c.name;
      // Removes the link itself and not its target. It must go first, since create_symlink fails
      // where a name exists; on the first round there is nothing to remove, which is no error.
      fs::remove(link);
      fs::create_symlink(target, link);
      auto result = docs.Run(c.input);
      // The run ends at once, without a word, where it would write through the link.
      EXPECT_EQ(result.status, StoppedStatus());
      EXPECT_FALSE(result.timedOut);
      EXPECT_EQ(fs::exists(target), !dangling) << result.output;
      if (!dangling) {
        EXPECT_EQ(ReadFile(target), "mine");
      }
      // The link must also survive as a link: replacing it by a plain file would leave the target
      // whole but still fail here.
      EXPECT_TRUE(fs::is_symlink(link));
    }
  }
}

TEST(SavedList, AnEmptyNameAfterAFailureGoesBackToTheMenu) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a stick needs root";
  FolderPair docs;
  TmpfsStick stick(docs.box.Drive('E'));
  if (!stick.mounted) GTEST_SKIP() << "no tmpfs can be mounted here: " << stick.failure;
  // The mounted tmpfs hides what stood on the drive before, so the stick folder is made again.
  // This has to happen before Protect, after which the stick takes no more writes.
  fs::create_directories(docs.extra);
  Put(docs.internal / "a.txt", "a");
  ASSERT_TRUE(stick.Protect()) << stick.failure;
  // N answers the subfolder question, S asks to save the list, "list" is the name that fails, the
  // empty line is the second name, X leaves the menu and the last ENTER closes.
  auto result = docs.Run("NS\nlist\n\nX\n\n");
  auto lines = Dated(RunLines(result));
  const std::string namePrompt = "please write a name for the list file: ";
  // Piped input is not echoed, so the error follows the prompt on the same line and both are
  // matched together. The system's own reason after the colon is left open.
  auto failed = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.starts_with(namePrompt + "The list file E:\\list.txt cannot be written: ");
  });
  ASSERT_NE(failed, lines.end()) << result.output;
  // Guards failed[1] and failed[2] below, which would otherwise read past the end of a short
  // output.
  ASSERT_GE(lines.end() - failed, 3);
  EXPECT_EQ(failed[1], "Write another name, or press ENTER alone to go back to the menu.");
  // The empty name leads to the menu, where X ends the run.
  EXPECT_TRUE(failed[2].starts_with(namePrompt + "Control symbols:")) << failed[2];
  EXPECT_TRUE(lines.back().ends_with(closing)) << lines.back();
  EXPECT_FALSE(fs::exists(docs.box.Drive('E') / "list.txt"));
}

TEST(Documents, AreFoundOutsideTheMappedDrivesAndAFifoForUserDirsHangsNothing) {
  if (OnWine()) GTEST_SKIP() << "the documents' host folder is a POSIX matter";
  struct Case {
    std::string name;
    std::string setting;
    std::string folder;  // below the sandbox
  } cases[] = {
      {"named by the setting", "outside/docs", "outside/docs"},
      {"the home's, with a fifo for user-dirs", "", "home/Documents"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    fs::create_directories(box.Drive('E') / "Mine");
    // C: exists but holds no Mine, so the namesake can only come from the documents folder, which
    // lies outside both mapped drives.
    fs::create_directories(box.Drive('C'));
    const fs::path documents = box.root / c.folder;
    Put(documents / "Mine" / "a.txt", "a");
    fs::create_directories(box.root / "home" / ".config");
    // Opening a fifo for reading blocks until someone opens it for writing, and nobody does here.
    // A program that simply opened this file would hang, which the limit of 20 in the run below
    // turns into a failure.
    ASSERT_EQ(mkfifo((box.root / "home" / ".config" / "user-dirs.dirs").c_str(), 0644), 0);
    box.settings = {"TWINFOLD_DOCUMENTS=" + (c.setting.empty() ? "" : documents.string())};
    auto lines = RunLines(e2e::Run(box, {"E:\\Mine"}, "NX\n\n", 20));
    ASSERT_GE(lines.size(), 2u);
    // Its disk reads as the next free letter, F:.
    EXPECT_TRUE(lines[1].starts_with("F:\\")) << lines[1];
    // Only the two ends of the line are compared, because the path between them depends on where
    // the sandbox stands.
    EXPECT_TRUE(lines[1].ends_with("\\Mine *** E:\\Mine")) << lines[1];
    EXPECT_TRUE(Contains(lines, "1 new files on the internal disk (C):"));
  }
}

TEST(DriveLetters, AnArgumentOutsideTheDrivesStopsWhenNoLetterIsFree) {
  if (OnWine()) GTEST_SKIP() << "host paths are a POSIX matter";
  Sandbox box;
  // Asking for a drive is enough to take its letter, so the returned paths are not used. After Z
  // no letter is left for the disk of the argument.
  for (char letter = 'C'; letter <= 'Z'; ++letter) box.Drive(letter);
  // The folder exists, so the lack of a letter is the only reason to stop. Having none, it is
  // named in the message by its host path.
  const fs::path outside = box.root / "outside" / "Docs";
  fs::create_directories(outside);
  auto result = e2e::Run(box, {outside.string()}, "\nS\nlist\n");
  EXPECT_EQ(
      RunLines(result),
      (Lines{"Sorry, the folder: " + outside.string(),
             "has no drive letter, E: to Z: are taken. Program will be closed. Press ENTER!"}));
}

}  // namespace
}  // namespace e2e
