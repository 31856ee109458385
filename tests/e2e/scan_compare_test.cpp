/*
 * Runs the program on folders laid out for each test and checks which files it reports as new,
 * updated, equal or conflicting. Tests place files with Put or PutBoth and then call Scan, whose
 * output goes through Parse: it drops everything up to the subfolder answer and turns the rest
 * into an Outcome of raw lines, a count and four sorted path lists. The layout, the rules file and
 * any permissions have to be in place before that call. Report files on drive E are read back
 * afterwards. Cases that depend on POSIX names, links or long paths are skipped under Wine.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/screens.h"

namespace e2e {
namespace {

using Texts = std::vector<std::string>;

const std::string conflictFile = "E:\\twinfoldproblematic.txt";
// Matched against a whole line, so nothing may stand before or after the date. Only the form of
// the date is checked, since its value changes with each run.
const std::regex conflictHeading(R"(Filesize conflicts \d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");

// What a run of the pair C:\Data *** E:\Data showed after the subfolder answer.
struct Outcome {
  // Stays -1 only until Parse copies the status of the run into it.
  int status = -1;
  Texts lines;  // every line after the answer
  // -1 means that no count line was found, so a test that expects 0 also proves that the program
  // printed the line.
  int equal = -1;
  Texts newInternal, updatedInternal, newExtra, updatedExtra;  // sorted
};

// The numbered paths below a list heading, sorted: the scan keeps listing order.
Texts ListBelow(const Texts& lines, const std::string& heading) {
  // Takes the first line that is a count followed by the heading. The result is the same empty
  // list whether the heading is missing or has no paths below it.
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch match;
    // The brackets in a heading are escaped so that the pattern reads them literally: "(C):"
    // becomes "\(C\):". Other characters with a meaning in a pattern are not escaped, so a heading
    // must not contain them.
    if (!std::regex_match(
            lines[i], match,
            std::regex(R"((\d+))" + std::regex_replace(heading, std::regex(R"([()])"), R"(\$&)"))))
      continue;
    Texts paths;
    // The empty line that closes a list ends the reading, otherwise the paths of the next list
    // would be added to this one.
    for (size_t k = i + 1; k < lines.size() && !lines[k].empty(); ++k) {
      // The first ") " ends the number: in "  1) C:\Data\a.txt" it is at 3, and the path starts at
      // 5. A later ") " inside the path itself stays part of it.
      size_t mark = lines[k].find(") ");
      if (mark != std::string::npos) paths.push_back(lines[k].substr(mark + 2));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
  }
  return {};
}

// Uses EXPECT and not ASSERT, because a fatal assertion cannot leave a function that returns a
// value. Without an answer line the test is marked as failed and the Outcome comes back with only
// its status set.
Outcome Parse(const RunResult& result) {
  EXPECT_TRUE(EndedOnItsOwn(result)) << result.status << result.errors;
  Outcome outcome;
  outcome.status = result.status;
  Texts lines = result.Lines();
  // Compares only the start of the line, as the answer follows the prompt on the same line.
  auto answer = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with(questionPrompt);
  });
  EXPECT_NE(answer, lines.end()) << result.output;
  if (answer == lines.end()) return outcome;
  outcome.lines.assign(answer + 1, lines.end());
  std::smatch match;
  for (const std::string& line : outcome.lines) {
    if (std::regex_match(line, match, std::regex(R"((\d+) equal files in both folders,)"))) {
      outcome.equal = std::stoi(match[1]);
    }
  }
  outcome.newInternal = ListBelow(outcome.lines, listHeadings[0]);
  outcome.updatedInternal = ListBelow(outcome.lines, listHeadings[1]);
  outcome.newExtra = ListBelow(outcome.lines, listHeadings[2]);
  outcome.updatedExtra = ListBelow(outcome.lines, listHeadings[3]);
  return outcome;
}

// A run of C:\Data *** E:\Data with the subfolder answer.
Outcome Scan(FolderPair& pair, const std::string& answer = "S") {
  return Parse(pair.Run(answer));
}

// The same file on both sides, the internal one moved by the given seconds.
void PutBoth(FolderPair& pair, const std::string& relative, int64_t internalNewerBy = 0,
             size_t internalSize = 10, size_t extraSize = 10) {
  // The extramemory copy stays at baseTime, so a negative value makes it the newer one: -3600
  // leaves the internal copy an hour behind.
  Put(pair.internal / relative, internalSize, baseTime + internalNewerBy);
  Put(pair.extra / relative, extraSize, baseTime);
}

// The names come in near pairs: Report.TMP and ~WRL0001.tmp are left out while a.tmpx and tmp are
// listed, and ~$doc.docx is left out while a bare ~ is listed. This shows that a rule needs its
// full ending or beginning, whatever the case.
TEST(Scan, DefaultRulesAndAttributesChooseTheFiles) {
  FolderPair pair("Data");
  for (const char* name : {"a.txt", "Report.TMP", "x.lnk", "~$doc.docx", "~WRL0001.tmp", "~", "tmp",
                           "a.tmpx", "notes.mp3", ".hidden"}) {
    Put(pair.internal / name, 3);
  }
  // Folders are visited whatever their names and attributes.
  Put(pair.internal / ".hid" / "in.txt", 3);
  Put(pair.internal / "~$old" / "x.tmp" / "deep.txt", 3);
  Outcome outcome = Scan(pair);
  EXPECT_EQ(Head(outcome.lines, 3), scanLines);
  EXPECT_EQ(outcome.newInternal, (Texts{"C:\\Data\\.hid\\in.txt", "C:\\Data\\a.tmpx",
                                        "C:\\Data\\a.txt", "C:\\Data\\notes.mp3", "C:\\Data\\tmp",
                                        "C:\\Data\\~", "C:\\Data\\~$old\\x.tmp\\deep.txt"}));
  // The zero has to be printed by the program; without the line the value would still be -1.
  EXPECT_EQ(outcome.equal, 0);
  EXPECT_TRUE(outcome.newExtra.empty());
}

TEST(Scan, LinksAndOtherEntriesAreSystemFiles) {
  if (OnWine()) GTEST_SKIP() << "Wine lists links and fifos as files";
  FolderPair pair("Data");
  Put(pair.extra / "real.txt", 3);
  // The link's target is an ordinary file that is listed itself, so a followed link would show up
  // as a second new file.
  fs::create_symlink(pair.extra / "real.txt", pair.extra / "link.txt");
  fs::create_directories(pair.internal / "elsewhere");
  Put(pair.internal / "elsewhere" / "far.txt", 3);
  // Following this link would list far.txt a second time, below E:\Data\linked.
  fs::create_directory_symlink(pair.internal / "elsewhere", pair.extra / "linked");
  // Opening a fifo to read normally waits for a writer, so a scan that opened it like a file could
  // hang here.
  ASSERT_EQ(mkfifo((pair.extra / "pipe").c_str(), 0600), 0);
  Outcome outcome = Scan(pair);
  EXPECT_EQ(outcome.newExtra, (Texts{"E:\\Data\\real.txt"}));
  EXPECT_EQ(outcome.newInternal, (Texts{"C:\\Data\\elsewhere\\far.txt"}));
}

TEST(Scan, NamesWithoutWindowsTextAreLeftOutWithANotice) {
  if (OnWine()) GTEST_SKIP() << "Windows names cannot hold a backslash or a control character";
  FolderPair pair("Data");
  // On a POSIX host this is one file name with a backslash in it, not a folder a with a file
  // b.txt.
  Put(pair.extra / "sub" / "a\\b.txt", 3);
  Put(pair.extra / "sub" / "line\nend.txt", 3);
  Put(pair.extra / "sub" / "ok.txt", 3);
  Put(pair.extra / "other" / "c\rd.txt", 3);
  // Left out anyway, so worth no notice: hidden, and excluded by name.
  Put(pair.extra / "quiet" / ".x\\y", 3);
  Put(pair.extra / "quiet" / "x\\y.tmp", 3);
  Outcome outcome = Scan(pair);
  // One notice is expected for each folder, not for each name: sub holds two such names and is
  // reported once.
  Texts notices;
  for (const auto& line : outcome.lines) {
    if (line.rfind("Names holding", 0) == 0) notices.push_back(line);
  }
  // Sorted because this test does not fix the order in which the folders are reported.
  std::sort(notices.begin(), notices.end());
  EXPECT_EQ(
      notices,
      (Texts{"Names holding a backslash or a control character are left out in E:\\Data\\other",
             "Names holding a backslash or a control character are left out in E:\\Data\\sub"}));
  EXPECT_EQ(outcome.newExtra, (Texts{"E:\\Data\\sub\\ok.txt"}));
}

// The numbered paths below a list heading, in the order shown.
Texts ShownBelow(const Texts& lines, const std::string& heading) {
  Texts paths;
  // Compares the end of the line, since the count stands in front of the heading.
  auto at = std::find_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.ends_with(heading); });
  for (++at; at < lines.end() && !at->empty(); ++at)
    paths.push_back(at->substr(at->find(") ") + 2));
  return paths;
}

TEST(Scan, FilesAndFoldersComeByUpperCasedNameDepthFirst) {
  FolderPair pair("Data");
  // The underscore lies between the upper and the lower case letters in ASCII. Placing _u.txt
  // after Z.txt and b.txt therefore shows that names are compared in upper case, as does sub
  // coming before Sub2. A.txt precedes a0.txt because the dot sorts before the digit.
  for (const char* name : {"b.txt", "_u.txt", "A.txt", "Z.txt", "a0.txt", "sub/y.txt", "Sub2/x.txt",
                           "sub/deeper/w.txt", "sub/C.txt"}) {
    Put(pair.extra / name, 3);
  }
  // Each folder's own files first, then its subfolders' trees in turn.
  EXPECT_EQ(ShownBelow(Scan(pair).lines, listHeadings[2]),
            (Texts{"E:\\Data\\A.txt", "E:\\Data\\a0.txt", "E:\\Data\\b.txt", "E:\\Data\\Z.txt",
                   "E:\\Data\\_u.txt", "E:\\Data\\sub\\C.txt", "E:\\Data\\sub\\y.txt",
                   "E:\\Data\\sub\\deeper\\w.txt", "E:\\Data\\Sub2\\x.txt"}));
}

TEST(Scan, TreesDeeperThanAHostPathAreScannedOnBothSides) {
  // Wine names each folder to the host whole, so past PATH_MAX it can list
  // nothing: the program then names the folder, which a test of its own checks.
  if (OnWine()) GTEST_SKIP() << "Wine's host side cannot open paths past PATH_MAX";
  FolderPair pair("Data");
  for (const fs::path& top : {pair.internal, pair.extra}) {
    fs::create_directories(top);
    // The tree is built step by step from open folders, as a path of this length cannot be handed
    // to the system in one piece.
    int root = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    // A name such as level_0123 takes 11 bytes with its separator, so 450 levels come to 4950,
    // more than the 4096 of PATH_MAX on Linux.
    int deep = MakeChain(root, 450);
    ASSERT_GE(deep, 0);
    PutAt(deep, "same.txt", 5);
    // A second subfolder after a deep first one: its parent is found again.
    int deeper = MakeChain(deep, 100);
    PutAt(deeper, "same.txt", 5);
    mkdirat(deep, "second", 0755);
    int second = openat(deep, "second", O_RDONLY | O_DIRECTORY);
    // Only the extramemory side gets this file, so it has to appear as new with the full path of a
    // parent the walk had already left for the deeper chain.
    if (top == pair.extra) PutAt(second, "only_here.txt", 5);
    for (int folder : {deeper, second, deep}) close(folder);
  }
  Outcome outcome = Scan(pair);
  EXPECT_EQ(Head(outcome.lines, 3), scanLines);
  // One same.txt lies 450 levels down and the other 100 levels further.
  EXPECT_EQ(outcome.equal, 2);
  EXPECT_TRUE(outcome.newInternal.empty());
  ASSERT_EQ(outcome.newExtra.size(), 1u);
  EXPECT_TRUE(outcome.newExtra[0].ends_with("level_0123\\second\\only_here.txt"))
      << outcome.newExtra[0];
  // The trees are taken down from an open folder too, as they were built.
  for (const fs::path& top : {pair.internal, pair.extra}) {
    int folder = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    RemoveBelow(folder);
    close(folder);
  }
}

// Far deeper than a walk that goes down by calling itself could follow on a
// thread's stack. On the extramemory side each folder of the chain holds a
// second one after the chain's next, so the walk needs every level's folder
// again on its way back up. The folders take no room of a tmpfs and go with
// it at once.
TEST(Scan, AChainOfAHundredThousandFoldersIsWalkedToItsEndAndBack) {
  if (OnWine()) GTEST_SKIP() << "Wine's host side cannot open paths past PATH_MAX";
  if (geteuid() != 0) GTEST_SKIP() << "mounting the sticks needs root";
  FolderPair pair("Data");
  // Mounted before any folder is made, because a mount laid over the drives later would hide what
  // is already there. The sticks are declared after the pair and so are destroyed before it.
  TmpfsStick internalStick(pair.box.Drive('C'));
  TmpfsStick extraStick(pair.box.Drive('E'));
  if (!internalStick.mounted || !extraStick.mounted) {
    GTEST_SKIP() << "no tmpfs can be mounted here: " << internalStick.failure;
  }
  constexpr int levels = 100000;
  for (const fs::path& top : {pair.internal, pair.extra}) {
    fs::create_directories(top);
    int folder = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    // Only one level is held open at a time: the next folder is opened and the current one closed,
    // so the chain does not use up the descriptors. A failed open gives -1, ends the loop and is
    // caught by the assertion below it.
    for (int level = 0; level < levels && folder >= 0; ++level) {
      mkdirat(folder, "d", 0755);
      if (top == pair.extra) mkdirat(folder, "e", 0755);
      int below = openat(folder, "d", O_RDONLY | O_DIRECTORY);
      close(folder);
      folder = below;
    }
    ASSERT_GE(folder, 0);
    PutAt(folder, "bottom.txt", 5);
    close(folder);
  }
  // Walked after the whole chain below the same folder.
  Put(pair.extra / "d" / "e" / "after.txt", 5);
  Outcome outcome = Scan(pair);
  EXPECT_EQ(Head(outcome.lines, 3), scanLines);
  // The pair of bottom.txt can only be counted if both walks reached the last folder.
  EXPECT_EQ(outcome.equal, 1);
  EXPECT_TRUE(outcome.newInternal.empty());
  EXPECT_EQ(outcome.newExtra, (Texts{"E:\\Data\\d\\e\\after.txt"}));
}

// Root reads any folder; without the powers to pass over permissions, handed
// down to the program it starts, it is refused as anyone else would be.
void GiveUpPassingOverPermissions() {
  // Removing a power from the bounding set leaves the test process its own but keeps a program it
  // starts from gaining it. The removal cannot be undone, so programs started later by this
  // process run without these powers as well.
  for (int power : {1 /* CAP_DAC_OVERRIDE */, 2 /* CAP_DAC_READ_SEARCH */}) {
    prctl(PR_CAPBSET_DROP, power, 0, 0, 0);
  }
}

// Covers both directions: locked is closed on the extramemory side, shut on the internal one. A
// file below the open counterpart must not be called new, as nobody can tell whether the closed
// side has it too.
TEST(Scan, AFolderThatCannotBeReadKeepsTheOtherSidesFilesBelowItOutOfTheLists) {
  if (OnWine() && geteuid() == 0) GTEST_SKIP() << "the Wine server opens files with root's powers";
  FolderPair pair("Data");
  Put(pair.extra / "locked" / "hidden_from_us.txt", 3);
  // The case differs from locked on purpose of the check: the two folders must pair even when only
  // one can be read.
  Put(pair.internal / "LOCKED" / "sub" / "kept_out.txt", 3);
  Put(pair.internal / "shut" / "x.txt", 3);
  Put(pair.extra / "shut" / "kept_out_too.txt", 3);
  // Begins with the name shut but is another folder, so its file must still be listed. A
  // comparison that did not stop at the separator would drop it.
  Put(pair.extra / "shutter" / "new.txt", 3);
  Put(pair.internal / "new.txt", 3);
  // Closed only after the files are in, as nothing could be put into them afterwards without
  // special powers.
  fs::permissions(pair.extra / "locked", fs::perms::none);
  fs::permissions(pair.internal / "shut", fs::perms::none);
  GiveUpPassingOverPermissions();
  Outcome outcome = Scan(pair);
  // Under Wine only the start of the notice is checked, whatever reason follows it.
  const std::string refused = OnWine() ? "" : ": Permission denied";
  auto notice = [&](const std::string& folder) {
    return "Attention, the folder " + folder + " cannot be read" + refused;
  };
  // Fatal, because the lines below are read by index. Each notice is expected right after the line
  // of the scan that met the folder.
  ASSERT_GE(outcome.lines.size(), 5u);
  EXPECT_EQ(outcome.lines[0], scanLines[0]);
  EXPECT_TRUE(outcome.lines[1].starts_with(notice("E:\\Data\\locked"))) << outcome.lines[1];
  EXPECT_EQ(outcome.lines[2], scanLines[1]);
  EXPECT_TRUE(outcome.lines[3].starts_with(notice("C:\\Data\\shut"))) << outcome.lines[3];
  EXPECT_EQ(outcome.lines[4], scanLines[2]);
  EXPECT_EQ(outcome.newInternal, (Texts{"C:\\Data\\new.txt"}));
  EXPECT_EQ(outcome.newExtra, (Texts{"E:\\Data\\shutter\\new.txt"}));
}

TEST(Scan, WithoutSubfoldersOnlyRootFilesCount) {
  FolderPair pair("Data");
  PutBoth(pair, "top.txt");
  PutBoth(pair, "sub/equal.txt");
  Put(pair.internal / "sub" / "new.txt", 3);
  Put(pair.extra / "sub" / "deeper" / "new.txt", 3);
  Outcome outcome = Scan(pair, "N");
  EXPECT_EQ(Head(outcome.lines, 3), scanLines);
  // Only top.txt counts; the equal pair in sub is not looked at.
  EXPECT_EQ(outcome.equal, 1);
  EXPECT_TRUE(outcome.newInternal.empty());
  EXPECT_TRUE(outcome.newExtra.empty());
}

TEST(Scan, ADriveRootPairsByThePathBelowIt) {
  if (OnWine()) GTEST_SKIP() << "C: holds the Wine prefix";
  Sandbox box;
  Put(box.Drive('C') / "a.txt", 4);
  Put(box.Drive('E') / "a.txt", 4);
  Put(box.Drive('E') / "sub" / "b.txt", 4);
  // Trash folders directly below a drive root are never scanned; below it,
  // or under other names, they are folders like any other.
  for (const char* trash :
       {"$RECYCLE.BIN", "$Recycle.Bin", "System Volume Information", ".Trash", ".Trash-1000"}) {
    Put(box.Drive('E') / trash / "files" / "gone.txt", 4);
  }
  // The start of the name alone is not enough: .Trash-1000 is passed over at the root, .Trash-x is
  // not.
  Put(box.Drive('E') / ".Trash-x" / "kept.txt", 4);
  Put(box.Drive('E') / "sub" / ".Trash-1000" / "kept.txt", 4);
  Outcome outcome = Parse(e2e::Run(box, {"E:\\"}, "S"));
  EXPECT_EQ(outcome.equal, 1);
  EXPECT_EQ(outcome.newExtra, (Texts{"E:\\\\.Trash-x\\kept.txt", "E:\\\\sub\\.Trash-1000\\kept.txt",
                                     "E:\\\\sub\\b.txt"}));
}

// A drive's root lists no "." or "..": one without entries lists nothing at
// all, and that is an empty folder, not one that cannot be read.
TEST(Scan, AnEmptyDriveRootIsAnEmptyFolder) {
  Sandbox box;
  Put(box.Drive('C') / "Docs" / "a.txt", "a");
  // Called only for its effect: the drive is there but has no entries.
  box.Drive('F');
  WriteFile(box.Drive('E') / "pair.txt", "* pair\r\nC:\\Docs\r\nF:\\\r\n");
  auto result = e2e::Run(box, {"E:\\pair.txt"}, "S12\n\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  Texts lines = result.Lines();
  EXPECT_EQ(result.output.find("cannot be read"), std::string::npos) << result.output;
  auto heading = std::find(lines.begin(), lines.end(), "1 new files in the first folder (1):");
  // Fatal, because the next line reads the entry after the heading.
  ASSERT_NE(heading, lines.end()) << result.output;
  EXPECT_EQ(*(heading + 1), "  1) C:\\Docs\\a.txt");
  // The copy shows that the run went on past the empty folder and could write to it.
  EXPECT_EQ(ReadFile(box.Drive('F') / "a.txt"), "a");
}

TEST(Rules, AFileReplacesTheDefaults) {
  FolderPair pair("Data");
  // With these rules :a leaves out Apple.txt and .log leaves out b.LOG, both without regard to
  // case. A line with only a colon must not match every name. The blank at the end of the last
  // rule counts: "d.tmp " is left out while c.tmp is listed.
  WriteFile(pair.box.Drive('E') / "twinfoldtaboo.txt", ":a\r\n.log\n/wav\n:\n x.txt\n.tmp \n");
  for (const char* name : {"Apple.txt", "b.LOG", "c.tmp", "~$x"}) Put(pair.internal / name, 3);
  // Windows names cannot end in a blank.
  if (!OnWine()) Put(pair.internal / "d.tmp ", 3);
  // Both songs have equal sizes and times 60 seconds apart. The rule /wav makes song.wav depend on
  // its size alone, so it is in no list; song.mp3 is no longer covered and counts as updated.
  PutBoth(pair, "song.wav", 60);
  PutBoth(pair, "song.mp3", 60);
  Outcome outcome = Scan(pair);
  EXPECT_EQ(outcome.newInternal, (Texts{"C:\\Data\\c.tmp", "C:\\Data\\~$x"}));
  EXPECT_EQ(outcome.updatedInternal, (Texts{"C:\\Data\\song.mp3"}));
  EXPECT_EQ(outcome.equal, 0);
}

TEST(Rules, AnEmptyFileLeavesEveryListEmpty) {
  FolderPair pair("Data");
  // An empty file is not the same as a missing one: it switches the default rules off, so
  // temporary names are listed and an mp3 is judged by its time.
  WriteFile(pair.box.Drive('E') / "twinfoldtaboo.txt", "");
  Put(pair.internal / "~$x.tmp", 3);
  Put(pair.extra / "~WRLa.lnk", 3);
  PutBoth(pair, "song.mp3", -60);
  Outcome outcome = Scan(pair);
  EXPECT_EQ(outcome.newInternal, (Texts{"C:\\Data\\~$x.tmp"}));
  EXPECT_EQ(outcome.newExtra, (Texts{"E:\\Data\\~WRLa.lnk"}));
  EXPECT_EQ(outcome.updatedExtra, (Texts{"E:\\Data\\song.mp3"}));
}

TEST(Rules, MoreThanAThousandOfOneKindStopTheRun) {
  FolderPair pair("Data");
  std::string rules;
  // Counts from 0 through 1000 and so writes 1001 rules, one more than allowed.
  for (int i = 0; i <= 1000; ++i) rules += ".x" + std::to_string(i) + "\r\n";
  WriteFile(pair.box.Drive('E') / "twinfoldtaboo.txt", rules);
  auto result = pair.Run("S\n");
  ASSERT_EQ(result.status, StoppedStatus());
  Texts lines = result.Lines();
  // Guards the step over the first two lines; everything after them has to be exactly the message
  // and the request for ENTER.
  ASSERT_GE(lines.size(), 4u) << result.output;
  EXPECT_EQ(Texts(lines.begin() + 2, lines.end()),
            (Texts{"More than 1000 rules of one kind in E:\\twinfoldtaboo.txt", "Press ENTER"}));
}

TEST(Compare, AgeTolerancesInHours) {
  FolderPair pair("Data");
  // Six seconds still count as the same time, eight make the internal file the newer one.
  PutBoth(pair, "six.txt", 6);
  PutBoth(pair, "eight.txt", 8);
  // Exactly one hour apart with the same size counts as equal; one byte of difference in
  // hour_sizes.txt turns the same hour into an update. Half an hour is an update in either
  // direction, even where the older file is the larger one.
  PutBoth(pair, "hour_equal.txt", -3600);
  PutBoth(pair, "hour_sizes.txt", -3600, 10, 11);
  PutBoth(pair, "half_hour.txt", 1800);
  PutBoth(pair, "half_hour_back.txt", -1800, 12, 10);
  Outcome outcome = Scan(pair);
  EXPECT_EQ(outcome.equal, 2);
  EXPECT_EQ(outcome.updatedInternal, (Texts{"C:\\Data\\eight.txt", "C:\\Data\\half_hour.txt"}));
  EXPECT_EQ(outcome.updatedExtra,
            (Texts{"E:\\Data\\half_hour_back.txt", "E:\\Data\\hour_sizes.txt"}));
  // A difference in size beyond the time tolerance is an update and not a conflict, so no report
  // is written.
  EXPECT_FALSE(fs::exists(pair.box.Drive('E') / "twinfoldproblematic.txt"));
}

TEST(Compare, SizeOnlyFilesAreUpdatedOnlyWhenTheirSizeChanged) {
  FolderPair pair("Data");
  // Five hours newer but of the same size: the file is neither listed nor added to the equal ones.
  PutBoth(pair, "same.mp3", 3600 * 5);
  PutBoth(pair, "grown.mp3", 3600 * 5, 12, 10);
  // The upper case ending must be recognised too. The size differs, so the time decides the
  // direction, and the extramemory copy is newer.
  PutBoth(pair, "older.MP3", -60, 10, 12);
  Outcome outcome = Scan(pair);
  EXPECT_EQ(outcome.equal, 0);
  EXPECT_EQ(outcome.updatedInternal, (Texts{"C:\\Data\\grown.mp3"}));
  EXPECT_EQ(outcome.updatedExtra, (Texts{"E:\\Data\\older.MP3"}));
  EXPECT_TRUE(outcome.newInternal.empty());
}

TEST(Compare, PathsPairIgnoringAsciiCaseOnly) {
  FolderPair pair("Data");
  Put(pair.internal / "Docs" / "A.TXT", 5);
  Put(pair.extra / "docs" / "a.txt", 5);
  if (!OnWine()) {
    // In Latin-1 these two bytes are the upper and lower case of one letter. They must stay two
    // different files, one new on each side.
    Put(pair.internal / "\xc4.txt", 5);
    Put(pair.extra / "\xe4.txt", 5);
  }
  Outcome outcome = Scan(pair);
  EXPECT_EQ(outcome.equal, 1);
  if (!OnWine()) {
    EXPECT_EQ(outcome.newInternal, (Texts{"C:\\Data\\\xc4.txt"}));
    EXPECT_EQ(outcome.newExtra, (Texts{"E:\\Data\\\xe4.txt"}));
  }
}

TEST(Compare, FullSizesTellLargeFilesApart) {
  FolderPair pair("Data");
  // 5 GiB and 1 GiB differ by exactly 2 to the power of 32, so sizes cut to 32 bits would look the
  // same and the pair would pass as equal.
  for (const auto& [path, size] :
       {std::pair{pair.internal / "big.bin", 5ull << 30}, {pair.extra / "big.bin", 1ull << 30}}) {
    { std::ofstream{path}; }
    fs::resize_file(path, size);  // sparse
    // Set last, because changing the size also changes the time. Equal times with different sizes
    // make this pair a conflict.
    SetModified(path, baseTime);
  }
  Outcome outcome = Scan(pair);
  EXPECT_EQ(outcome.equal, 0);
  EXPECT_EQ(
      Head(outcome.lines, 5),
      (Texts{"Scanning extramemory ...", "Scanning internal disk ...", "Comparing the files ...",
             "1 controversial files,  see E:\\twinfoldproblematic.txt,", ""}));
}

TEST(ConflictReport, EachRunWithConflictsAppendsABlock) {
  FolderPair pair("Data");
  // Conflicts are pairs whose times agree within the tolerance while their sizes differ: here 0
  // and 2 seconds apart, with one byte of difference each.
  PutBoth(pair, "b.txt", 0, 1000, 1001);
  PutBoth(pair, "Sub/A.txt", 2, 7, 8);
  PutBoth(pair, "same.txt");
  const fs::path file = pair.box.Drive('E') / "twinfoldproblematic.txt";
  Outcome first = Scan(pair);
  EXPECT_EQ(
      Head(first.lines, 6),
      (Texts{"Scanning extramemory ...", "Scanning internal disk ...", "Comparing the files ...",
             "2 controversial files,  see E:\\twinfoldproblematic.txt,", "", ""}));
  EXPECT_EQ(first.equal, 1);
  EXPECT_TRUE(first.updatedInternal.empty() && first.updatedExtra.empty());
  Texts block = FileLines(file);
  ASSERT_EQ(block.size(), 4u);
  EXPECT_TRUE(std::regex_match(block[0], conflictHeading)) << block[0];
  EXPECT_EQ(block[1], "Files in the associated folder:");
  // Only the two paths are sorted, as their order is not part of the check; the heading lines stay
  // in place.
  std::sort(block.begin() + 2, block.end());
  EXPECT_EQ(Texts(block.begin() + 2, block.end()), (Texts{"\\Sub\\A.txt", "\\b.txt"}));

  const std::string before = ReadFile(file);
  Scan(pair);
  Texts both = FileLines(file);
  // Four lines from the first run, an empty one, and four from the second.
  ASSERT_EQ(both.size(), 9u);
  // The earlier text must still be there byte for byte at the start of the file.
  EXPECT_EQ(ReadFile(file).substr(0, before.size()), before);
  EXPECT_EQ(both[4], "");
  EXPECT_TRUE(std::regex_match(both[5], conflictHeading)) << both[5];
  EXPECT_EQ(both[6], "Files in the associated folder:");
}

TEST(ConflictReport, ARunWithoutConflictsLeavesTheFileAlone) {
  FolderPair pair("Data");
  PutBoth(pair, "same.txt");
  const fs::path file = pair.box.Drive('E') / "twinfoldproblematic.txt";
  WriteFile(file, "earlier\r\n");
  Outcome outcome = Scan(pair);
  EXPECT_EQ(outcome.equal, 1);
  EXPECT_EQ(ReadFile(file), "earlier\r\n");
}

TEST(ConflictReport, AFileThatCannotBeWrittenEndsTheRunSilently) {
  FolderPair pair("Data");
  PutBoth(pair, "b.txt", 0, 1000, 1001);
  // A folder with the report's name makes the file impossible to open for writing, even for root.
  fs::create_directory(pair.box.Drive('E') / "twinfoldproblematic.txt");
  Outcome outcome = Scan(pair);
  // Comparing the whole output shows that no message follows the last scan line; only the status
  // tells of the stop.
  EXPECT_EQ(outcome.lines, scanLines);
  EXPECT_EQ(outcome.status, StoppedStatus());
}

// One tree of 200000 files: the scan takes them, the comparison cannot list
// them all; one file more and the scan stops.
TEST(Limits, TheScanAndTheComparisonStopPastTheirLimits) {
  if (OnWine()) GTEST_SKIP() << "too slow under Wine";
  FolderPair pair("Data");
  for (int folder = 0; folder < 200; ++folder) {
    const fs::path dir = pair.extra / ("f" + std::to_string(folder));
    fs::create_directory(dir);
    for (int file = 0; file < 1000; ++file) {
      std::ofstream{dir / (std::to_string(file) + ".txt")};
    }
  }
  auto stop = [](size_t limit) {
    return Texts{"The limit of " + std::to_string(limit) + " files is overpassed", "Press ENTER"};
  };
  // The scan accepts all 200000 files, so its three lines appear before the comparison stops at
  // its own limit of 100000.
  Texts expected = scanLines;
  expected.insert(expected.end(), {stop(100000)[0], stop(100000)[1]});
  Outcome outcome = Scan(pair, "S\n");
  EXPECT_EQ(outcome.lines, expected);
  EXPECT_EQ(outcome.status, StoppedStatus());

  std::ofstream{pair.extra / "one_more.txt"};
  // With 200001 files the stop comes during the first scan, so the lines for the internal disk and
  // the comparison are missing.
  expected = {scanLines[0], stop(200000)[0], stop(200000)[1]};
  outcome = Scan(pair, "S\n");
  EXPECT_EQ(outcome.lines, expected);
  EXPECT_EQ(outcome.status, StoppedStatus());
}

}  // namespace
}  // namespace e2e
