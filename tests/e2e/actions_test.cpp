// The result lists, the saved list, the command menu, the copy batch, the
// deletion and the log of failed operations, driven as a user would.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <thread>

#include "tests/e2e/harness.h"
#include "tests/e2e/screens.h"

namespace e2e {
namespace {

// Three days of 86400 seconds past baseTime. A file put with this time is expected in the list of
// updated files when its partner on the other side was put without a time of its own.
constexpr int64_t newer = baseTime + 3 * 86400;

// Looked for in the root of drive E, where the runs below write their log. Several expected screen
// lines spell the name out inside a whole path, so a change here has to be made there too.
const std::string logName = "Twinfodunprocessed.txt";

// The output from the empty line before the equal-files line on, dates
// replaced by <date>.
std::vector<std::string> Report(const RunResult& result) {
  // The dates vary from run to run and are replaced first, so that callers can compare whole
  // lines. The search starts at index 1 because the result begins one line before the match, at i
  // - 1.
  auto lines = Dated(result.Lines());
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].find(" equal files in both folders,") != std::string::npos) {
      return {lines.begin() + static_cast<std::ptrdiff_t>(i) - 1, lines.end()};
    }
  }
  // ADD_FAILURE marks the test as failed but lets it run on, so the caller gets an empty report.
  // Tests that index into the report therefore check its size with an ASSERT first.
  ADD_FAILURE() << "no equal-files line in:\n" << result.output << result.errors;
  return {};
}

// The symbols are right-aligned to end in the fourth column, hence three blanks before S and two
// before CM. The tests compare whole lines, blanks and closing comma included.
const std::string lineS = "   S save full list of new and updated files into a text file,";
const std::string lineCM =
    "  CM copy new and updated files from the internal disk to the extramemory,";
const std::string lineMC =
    "  MC copy new and updated files from the extramemory to the internal disk,";
const std::string lineCR = "  CR delete unpaired files from the internal disk to the Recycle Bin,";
const std::string lineMR = "  MR delete unpaired files from the extramemory to the Recycle Bin,";
const std::string lineC0 = "  C0 delete unpaired files from the internal disk finally,";
const std::string lineM0 = "  M0 delete unpaired files from the extramemory finally,";
const std::string lineX = "   X finish and close the program.";
// No line break follows the prompt, and the typed answer does not show in the captured output. An
// expected line is therefore the prompt joined to whatever the program writes next, as in prompt +
// closing.
const std::string prompt = "Write control symbols: ";

// Takes the offers in screen order and adds the heading and the X line, which stand in each menu.
// Menu({lineS, lineCM}) gives four lines: heading, S, CM, X.
std::vector<std::string> Menu(const std::vector<std::string>& offered) {
  std::vector<std::string> lines = {"Control symbols:"};
  lines.insert(lines.end(), offered.begin(), offered.end());
  lines.push_back(lineX);
  return lines;
}

// Expected once after the heading of a deletion, before its first question, and not again between
// the questions.
const std::vector<std::string> answerLines = {
    "   d delete this single file,", "   r retain this single file,",
    "   a delete all unpaired files,", "   x cancel further deleting."};

// The question leaves the line open, and the program writes the accepted answer behind it as a
// capital: d shows as Question(path) + "D". After an unknown key the same question follows on the
// same line.
std::string Question(const std::string& path) {
  return path + ": d, r, a or x? ";
}

// ---------------------------------------------------------------- lists

TEST(Lists, EqualFilesOnlyGiveEmptyListsAndNoMenu) {
  FolderPair docs;
  Put(docs.internal / "same.txt", "same");
  Put(docs.extra / "same.txt", "same");
  // The S is a single key taken before the menu stage. With nothing to copy or delete no menu asks
  // for a line, so the line break is left for the wait at the end.
  auto result = docs.Run("S\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(Report(result), Cat({Equal(1), FourLists({}, {}, {}, {}), {closing}}));
  EXPECT_FALSE(fs::exists(docs.box.Drive('E') / logName));
}

// Files of one folder come in the order of the folder's listing, so the
// checks below take the order from the screen and ask that it be kept.
TEST(Lists, ThirtyTwoOnTheScreenThenTheOverflowLineButTheSavedListIsWhole) {
  // 32 rows just fill the screen list; 33 is the smallest count that overflows it.
  for (int count : {32, 33}) {
    SCOPED_TRACE(count);
    FolderPair docs;
    std::set<std::string> paths;
    for (int i = 1; i <= count; ++i) {
      std::string name = "f" + std::to_string(i) + ".txt";
      Put(docs.internal / name, "x");
      paths.insert("C:\\Docs\\" + name);
    }
    // In order: the first key S, the menu answer S, the name of the list file, X at the menu, and
    // ENTER for the closing wait.
    auto result = docs.Run("SS\nlist\nX\n\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    auto report = Report(result);
    // The heading stands at index 3 and the 32 rows at 4 to 35; the two lines read further down
    // are at 36 and 37. Together that is 38 lines, and a shorter report would make the indexing
    // below run past the end.
    ASSERT_GE(report.size(), 3u + 1 + 32 + 2);
    EXPECT_EQ(report[3], std::to_string(count) + " new files on the internal disk (C):");
    auto saved = FileLines(docs.box.Drive('E') / "list.txt");
    // One heading and count rows, then seven lines: the empty line that closes this list, and a
    // heading with an empty line for each of the three empty lists.
    ASSERT_EQ(saved.size(), 1u + count + 7);
    std::set<std::string> shown, written;
    for (int i = 1; i <= count; ++i) {
      // The number is padded to three columns, so that row 9 begins with "  9) " and row 10 with "
      // 10) ". Two cases are enough here because the count stops at 33.
      std::string number = (i < 10 ? "  " : " ") + std::to_string(i) + ") ";
      ASSERT_TRUE(saved[i].starts_with(number)) << saved[i];
      written.insert(saved[i].substr(number.size()));
      if (i <= 32) {
        EXPECT_EQ(report[3 + i], saved[i]);
        shown.insert(report[3 + i].substr(number.size()));
      }
    }
    // Comparing sets asks that each file is written once without fixing the order. The 32 distinct
    // names on the screen likewise show that no row was repeated.
    EXPECT_EQ(written, paths);
    EXPECT_EQ(shown.size(), 32u);
    // The two lines right behind the 32nd row. With 32 files the list closes there and the next
    // heading follows; with 33 the overflow line stands in place of the last row.
    std::vector<std::string> after = {report.begin() + 36, report.begin() + 38};
    if (count == 32) {
      EXPECT_EQ(after, (std::vector<std::string>{"", "0 updated files on the internal disk (C):"}));
    } else {
      EXPECT_EQ(after, (std::vector<std::string>{"    ##) ......................", ""}));
    }
    // The file has no overflow line: behind its last row come the closing empty line and the three
    // empty lists. The first two lines of the expected lists, heading and empty line of the first
    // one, are skipped since that list has rows here.
    auto empty = FourLists({}, {}, {}, {});
    EXPECT_EQ(std::vector<std::string>(saved.begin() + 1 + count, saved.end()),
              Cat({{""}, {empty.begin() + 2, empty.end()}}));
  }
}

TEST(Lists, APathOf72CharactersIsWholeOnTheScreenOneOf73IsCut) {
  FolderPair docs;
  std::string name72 = std::string(60, 'a') + ".txt";  // C:\Docs\ makes 72
  std::string name73 = std::string(61, 'b') + ".txt";
  Put(docs.internal / name72, "x");
  Put(docs.internal / name73, "x");
  auto report = Report(docs.Run("SX\n\n"));
  std::string path72 = "C:\\Docs\\" + name72;
  std::string path73 = "C:\\Docs\\" + name73;
  ASSERT_EQ(path72.size(), 72u);
  ASSERT_EQ(path73.size(), 73u);
  ASSERT_GE(report.size(), 6u);
  // Drops the five characters of the row number, as in "  1) ". A set is compared because either
  // file may be listed first.
  std::set<std::string> shown = {report[4].substr(5), report[5].substr(5)};
  EXPECT_EQ(shown, (std::set<std::string>{
                       path72, path73.substr(0, 30) + " .... " + path73.substr(73 - 36)}));
}

TEST(Lists, FolderPairModeChangesTheHeadingsTheMenuAndTheActionTexts) {
  Sandbox box;
  fs::path one = box.Drive('E') / "One";  // folder (1)
  fs::path two = box.Drive('C') / "Two";  // folder (2)
  // The six files fill the four lists with one row each: a.txt stands only in One and b.txt only
  // in Two, u.txt is newer in One and v.txt newer in Two. That makes the menu show all its offers.
  Put(one / "a.txt", "12345");
  Put(one / "u.txt", "new", newer);
  Put(two / "u.txt", "old");
  Put(two / "b.txt", "b");
  Put(two / "v.txt", "new", newer);
  Put(one / "v.txt", "old");
  // The first folder is written with drive Z here, yet the lists are expected to name it on E, the
  // drive that holds this pair file. The star line before the two paths yields no folder.
  WriteFile(box.Drive('E') / "pair.txt", "* a pair of folders\r\nZ:\\One\r\nC:\\Two\r\n");
  // 1z (C0) kept by x, then CM as well as 12 is accepted.
  auto result = e2e::Run(box, {"E:\\pair.txt"}, "S1z\nxCM\nX\n\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  std::vector<std::string> menu = {
      "Control symbols:",
      lineS,
      "  12 copy new and updated files from the first folder into the second,",
      "  21 copy new and updated files from the second folder into the first,",
      "  1R delete unpaired files from the first folder to the Recycle Bin,",
      "  2R delete unpaired files from the second folder to the Recycle Bin,",
      "  1Z delete unpaired files from the first folder finally,",
      "  2Z delete unpaired files from the second folder finally,",
      lineX};
  // Copying empties both lists of the first folder, which takes 12, 1R and 1Z off the menu. The
  // offers of the second folder and S stay, since its lists were not touched.
  std::vector<std::string> afterCopy = {
      "Control symbols:",
      lineS,
      "  21 copy new and updated files from the second folder into the first,",
      "  2R delete unpaired files from the second folder to the Recycle Bin,",
      "  2Z delete unpaired files from the second folder finally,",
      lineX};
  // The sizes are bytes divided by 1024, to three decimals: 5 bytes give 0.00488, shown as 0.005
  // KB, and 3 bytes give 0.0029, shown as 0.003 KB. The new file is copied before the updated one,
  // and each heading starts its numbers at 1 again.
  auto expected = Cat({
      Equal(0),
      List(" new files in the first folder (1):", {"E:\\One\\a.txt"}),
      List(" updated files in the first folder (1):", {"E:\\One\\u.txt"}),
      List(" new files in the second folder (2):", {"C:\\Two\\b.txt"}),
      List(" updated files in the second folder (2):", {"C:\\Two\\v.txt"}),
      menu,
      {prompt + "Deleting from the first folder finally depending on the choice: "},
      answerLines,
      {Question("E:\\One\\a.txt") + "X"},
      menu,
      {prompt + "Copying from the first folder to the second ...",
       "New files:", " 1) a.txt : 0.005 KB", "Updated files:", " 1) u.txt : 0.003 KB"},
      afterCopy,
      {prompt + closing},
  });
  EXPECT_EQ(Report(result), expected);
  EXPECT_EQ(ReadFile(two / "a.txt"), "12345");
  EXPECT_EQ(ReadFile(two / "u.txt"), "new");
}

// ----------------------------------------------------------- saved list

TEST(SavedList, ExactBytesTakenNamesAndANameThatCannotBeWritten) {
  FolderPair docs;
  Put(docs.internal / "a.txt", "a");
  Put(docs.extra / "u.txt", "new", newer);
  Put(docs.internal / "u.txt", "old");
  WriteFile(docs.box.Drive('E') / "taken.txt", "mine");
  // After the first key, S asks for a name three times: taken.txt exists already, missing\list
  // lies in a folder that is not there, and list is accepted. The next S has no effect, X leaves
  // the menu and the last line break answers the closing wait.
  auto result = docs.Run("SS\ntaken\nmissing\\list\nlist\nS\nX\n\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  auto report = From(Report(result), prompt +
                                         "List of all files is to be saved into the root "
                                         "folder of the active disk,");
  const std::string namePrompt = "please write a name for the list file: ";
  ASSERT_GE(report.size(), 5u);
  EXPECT_EQ(report[1],
            namePrompt + "A file of the same name already exists, please write a different name! ");
  // The reason behind the colon comes from the system and differs between targets. So the fixed
  // beginning is compared, and the size check below asks that some reason does follow it.
  EXPECT_TRUE(report[2].starts_with(namePrompt + "The list file E:\\missing\\list.txt cannot be "
                                                 "written: "))
      << report[2];
  EXPECT_GT(report[2].size(), (namePrompt + "The list file E:\\missing\\list.txt cannot be "
                                            "written: ")
                                  .size());
  EXPECT_EQ(report[3], "Write another name, or press ENTER alone to go back to the menu.");
  // A saved list takes S off the menu. MC is there for the updated u.txt on the stick, but MR and
  // M0 are missing because no file is new there.
  auto withoutS = Menu({lineCM, lineMC, lineCR, lineC0});
  EXPECT_EQ(std::vector<std::string>(report.begin() + 4, report.end()),
            Cat({{namePrompt + "The list is saved, see E:\\list.txt"},
                 withoutS,
                 // A second S does nothing: the same menu again.
                 {prompt + "Control symbols:"},
                 {withoutS.begin() + 1, withoutS.end()},
                 {prompt + closing}}));
  // Lines end in CR LF and every list is closed by an empty line, even one without rows. The
  // heading keeps the plural for a count of 1.
  EXPECT_EQ(ReadFile(docs.box.Drive('E') / "list.txt"),
            "1 new files on the internal disk (C):\r\n"
            "  1) C:\\Docs\\a.txt\r\n"
            "\r\n"
            "0 updated files on the internal disk (C):\r\n"
            "\r\n"
            "0 new files in the extramemory (M):\r\n"
            "\r\n"
            "1 updated files in the extramemory (M):\r\n"
            "  1) E:\\Docs\\u.txt\r\n"
            "\r\n");
  // A taken name is refused before anything is written, so the user's own file keeps its contents.
  EXPECT_EQ(ReadFile(docs.box.Drive('E') / "taken.txt"), "mine");
}

TEST(SavedList, ANewListOnAFullStickIsNotLeftHalfWritten) {
  // Mounting a file system is reserved to root on an ordinary Linux setup; without it the test is
  // skipped instead of failing.
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small stick needs root";
  FolderPair docs;
  TmpfsStick stick(docs.box.Drive('E'));
  if (!stick.mounted) GTEST_SKIP() << "no tmpfs can be mounted here: " << stick.failure;
  // A mount hides whatever lay under its mount point before, so the folder has to be made once the
  // stick is mounted.
  fs::create_directories(docs.extra);
  // About 8 KB of list, twice the room left on the stick.
  for (int i = 0; i < 150; ++i) Put(docs.internal / ("file_" + std::to_string(i) + ".txt"), "x");
  stick.FillAllButAPage();
  // The input ends at the second name prompt, which ends the run.
  auto result = docs.Run("SS\nlist\n");
  EXPECT_EQ(result.status, StoppedStatus()) << result.errors;
  // The refusal alone does not tell whether a piece of the list stayed behind, so the existence of
  // the file is checked separately below.
  EXPECT_NE(result.output.find("please write a name for the list file: The list file "
                               "E:\\list.txt cannot be written: "),
            std::string::npos)
      << result.output;
  EXPECT_FALSE(fs::exists(docs.box.Drive('E') / "list.txt"));
}

// Another folder put at the active disk's root while the menu waits gets no
// list: the same words on every target.
TEST(SavedList, ARootThatIsNoLongerTheOneOfTheRunGetsNoList) {
  FolderPair docs;
  Put(docs.internal / "a.txt", "a");
  fs::create_directories(docs.extra);
  const fs::path drive = docs.box.Drive('E');
  const fs::path aside = docs.box.root / "E.aside";
  // The second step waits for the menu prompt, so the run has already begun with the old root when
  // the folders are exchanged. Then S and the name list meet the new folder, the empty line goes
  // back to the menu, and X with ENTER ends the run.
  auto result = RunInSteps(docs.box, {"E:\\" + docs.name},
                           {InputStep{{}, {}, "S"}, InputStep{"Write control symbols: ",
                                                              [&] {
                                                                // The old root lives on under another name while a
                                                                // new, empty folder takes over its path. The path
                                                                // alone therefore still looks right, and the refusal
                                                                // must come from comparing the folder itself.
                                                                fs::rename(drive, aside);
                                                                fs::create_directories(drive);
                                                              },
                                                              "S\nlist\n\nX\n\n"}});
  const auto lines = result.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "please write a name for the list file: The list file E:\\list.txt cannot "
                      "be written: The folder E:\\ is no longer the one the run began with"),
            lines.end())
      << result.output;
  // Neither folder may hold the list: not the newcomer at the path, and not the moved one that the
  // run began with.
  EXPECT_FALSE(fs::exists(drive / "list.txt"));
  EXPECT_FALSE(fs::exists(aside / "list.txt"));
}

TEST(SavedList, TxtIsAddedOnlyToANameWithoutAFullStop) {
  struct Case {
    std::string typed;
    std::string file;
  };
  // A full stop anywhere in the name counts, so my.list stays as typed. The empty name has none
  // and becomes .txt, which is a name the program accepts.
  for (const Case& c : {Case{"notes", "notes.txt"}, Case{"my.list", "my.list"}, Case{"", ".txt"},
                        Case{"x.y.z", "x.y.z"}}) {
    SCOPED_TRACE(c.typed);
    FolderPair docs;
    Put(docs.internal / "a.txt", "a");
    auto result = docs.Run("SS\n" + c.typed + "\nX\n\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    auto lines = result.Lines();
    // The typed name does not show in the output, so the prompt and the answer of the program form
    // one line.
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  "please write a name for the list file: The list is saved, see E:\\" + c.file),
        lines.end())
        << result.output;
    EXPECT_TRUE(fs::exists(docs.box.Drive('E') / c.file));
  }
}

// ----------------------------------------------------------------- menu

TEST(Menu, OffersFollowTheLists) {
  struct Case {
    const char* name;
    bool newC, updatedC, newM, updatedM;
    std::vector<std::string> offered;
  };
  // A copy is offered for new or updated files of its source side, a deletion for new files alone,
  // and S as soon as one list has a row. In the third case the stick has just an updated file, so
  // MC is offered without MR and M0.
  const Case cases[] = {
      {"only updated internal files", false, true, false, false, {lineS, lineCM}},
      {"only new extramemory files", false, false, true, false, {lineS, lineMC, lineMR, lineM0}},
      {"new internal, updated extramemory",
       true,
       false,
       false,
       true,
       {lineS, lineCM, lineMC, lineCR, lineC0}},
      {"every list",
       true,
       true,
       true,
       true,
       {lineS, lineCM, lineMC, lineCR, lineMR, lineC0, lineM0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FolderPair docs;
    if (c.newC) Put(docs.internal / "n1.txt", "n");
    if (c.newM) Put(docs.extra / "n2.txt", "n");
    // The comma joins the two Put calls into one statement, so that the condition without braces
    // covers both files of the pair.
    if (c.updatedC) Put(docs.internal / "u1.txt", "new", newer), Put(docs.extra / "u1.txt", "old");
    if (c.updatedM) Put(docs.extra / "u2.txt", "new", newer), Put(docs.internal / "u2.txt", "old");
    auto result = docs.Run("SX\n\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(From(Report(result), "Control symbols:"), Cat({Menu(c.offered), {prompt + closing}}));
  }
}

TEST(Menu, UnknownLinesRepromptWithoutRedrawAndLowerCaseIsAccepted) {
  FolderPair docs;
  Put(docs.internal / "a.txt", "12345");
  // Blanks around a symbol, and the numeric form outside folder-pair mode, are unknown.
  auto result = docs.Run("S CM\nCM \n12\ncm\n\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  // The first three answers are unknown and the fourth, cm, is taken, which makes four prompts on
  // one line with no menu between them. The copy then removes a.txt from the list that CR and C0
  // also work on, so no offer is left.
  EXPECT_EQ(From(Report(result), "Control symbols:"),
            Cat({Menu({lineS, lineCM, lineCR, lineC0}),
                 {prompt + prompt + prompt + prompt +
                      "Copying from the internal disk to the extramemory ...",
                  "New files:", " 1) a.txt : 0.005 KB",
                  // Nothing left to copy or delete: the menu ends by itself.
                  closing}}));
  EXPECT_EQ(ReadFile(docs.extra / "a.txt"), "12345");
}

// ----------------------------------------------------------- copy batch

TEST(CopyBatch, AWholeSessionLeavesBothSidesEqual) {
  FolderPair docs;
  Put(docs.internal / "new.txt", "brand new", baseTime + 40);
  // 3000 bytes divided by 1024 are 2.9297, expected on the screen as 2.930 KB.
  Put(docs.internal / "sub" / "deep.txt", std::string(3000, 'd'), baseTime + 80);
  Put(docs.internal / "upd.txt", "the newer text", newer);
  Put(docs.extra / "upd.txt", "older");
  // Into folders that do not exist on the internal side yet.
  Put(docs.extra / "x" / "y" / "extra.txt", "from the stick", baseTime + 120);
  // CM empties the internal lists and MC the list of the stick. After the second copy the run goes
  // to its end without another menu, so the input holds no X.
  auto first = docs.Run("SCM\nMC\n\n");
  ASSERT_EQ(first.status, 0) << first.errors;
  EXPECT_EQ(Report(first),
            Cat({Equal(0),
                 FourLists({"C:\\Docs\\new.txt", "C:\\Docs\\sub\\deep.txt"}, {"C:\\Docs\\upd.txt"},
                           {"E:\\Docs\\x\\y\\extra.txt"}, {}),
                 Menu({lineS, lineCM, lineMC, lineCR, lineMR, lineC0, lineM0}),
                 {prompt + "Copying from the internal disk to the extramemory ...",
                  "New files:", " 1) new.txt : 0.009 KB", " 2) sub\\deep.txt : 2.930 KB",
                  "Updated files:", " 1) upd.txt : 0.014 KB"},
                 Menu({lineS, lineMC, lineMR, lineM0}),
                 {prompt + "Copying from the extramemory to the internal disk ...",
                  "New files:", " 1) x\\y\\extra.txt : 0.014 KB", closing}}));
  // The time must be carried over along with the contents: a copy stamped with the current time
  // would differ from its source when the two are compared in the next run.
  for (const char* name : {"new.txt", "sub/deep.txt", "upd.txt"}) {
    EXPECT_EQ(ReadFile(docs.extra / name), ReadFile(docs.internal / name)) << name;
    EXPECT_EQ(Modified(docs.extra / name), Modified(docs.internal / name)) << name;
  }
  EXPECT_EQ(ReadFile(docs.internal / "x" / "y" / "extra.txt"), "from the stick");
  EXPECT_EQ(Modified(docs.internal / "x" / "y" / "extra.txt"), baseTime + 120);

  // A fresh scan is the proof that the copies pair up: new.txt, deep.txt, upd.txt and extra.txt
  // are four equal files, and no list has a row.
  auto second = docs.Run("S\n");
  EXPECT_EQ(Report(second), Cat({Equal(4), FourLists({}, {}, {}, {}), {closing}}));
}

TEST(CopyBatch, ACopyThatFailsTwiceIsReportedLoggedAndTheBatchGoesOn) {
  FolderPair docs;
  Put(docs.internal / "a.txt", "cannot land");
  fs::create_directories(docs.extra / "a.txt");  // a folder where the target file must go
  Put(docs.internal / "b.txt", "lands", newer);  // updated: copied after the new file
  Put(docs.extra / "b.txt", "old");
  fs::path log = docs.box.Drive('E') / logName;
  // In this pattern " {2}" stands for two blanks, placed on both sides of the date and time
  // between two rows of fifteen equals signs.
  const std::regex header(
      R"(=============== {2}\d{4}-\d\d-\d\d \d\d:\d\d:\d\d {2}===============)");
  std::string message;
  // The second run repeats the same failure to show that the log is extended and not replaced.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    auto result = docs.Run("SCM\n\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    auto report = From(Report(result), "New files:");
    // The closing line follows the batch directly: a file that could not be copied leaves the
    // lists as well, so nothing remains on offer and no menu returns.
    ASSERT_EQ(report.size(), 8u) << result.output;
    EXPECT_EQ(report[1], " 1) a.txt : 0.011 KB");
    EXPECT_EQ(report[2], "NB: C:\\Docs\\a.txt cannot be copied");
    // The text comes from the system and cannot be spelled out here. It is kept to be compared
    // with the log, where the same words must stand; a full stop at its end would have been
    // dropped.
    message = report[3];
    EXPECT_FALSE(message.empty());
    EXPECT_FALSE(message.ends_with(".")) << message;
    EXPECT_EQ(report[4], "Updated files:");
    EXPECT_EQ(report[5], " 1) b.txt : 0.005 KB");
    EXPECT_EQ(report[6],
              "NB: look the list of files that remained not deleted or copied "
              "E:\\Twinfodunprocessed.txt");
    EXPECT_EQ(report[7], closing);
    EXPECT_EQ(ReadFile(docs.extra / "b.txt"), "lands");
    // Puts the older partner back, because the copy has just made both sides equal. Without it the
    // second run would have no updated file and a shorter report.
    Put(docs.extra / "b.txt", "old");
  }
  // Two runs, one file with two blocks; the first block has no empty line before it.
  auto lines = FileLines(log);
  ASSERT_EQ(lines.size(), 7u);
  for (int block : {0, 4}) {
    EXPECT_TRUE(std::regex_match(lines[block], header)) << lines[block];
    EXPECT_EQ(lines[block + 1], "1 files remained not deleted or copied:");
    // The message here is that of the second run, so this also asks that the same failure is
    // worded alike both times.
    EXPECT_EQ(lines[block + 2], "COPY C:\\Docs\\a.txt : " + message);
  }
  EXPECT_EQ(lines[3], "");
}

TEST(CopyBatch, AFolderThatCannotBeCreatedIsReportedWithAPauseAndLogged) {
  FolderPair docs;
  Put(docs.internal / "a.txt", "a");
  Put(docs.internal / "sub" / "f.txt", "f");
  Put(docs.extra / "sub", "a file where the folder must go");
  Put(docs.internal / "u.txt", "new", newer);
  Put(docs.extra / "u.txt", "old");
  // The empty line after CM answers the pause that follows the failed folder. X is needed
  // afterwards, because the file named sub on the stick counts as new there and keeps the menu
  // alive.
  auto result = docs.Run("SCM\n\nX\n\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  // ENTER at the pause does not show in the output, so the next heading stands on the line of the
  // pause. The hint at the log comes when the run ends, behind the last prompt, and not after the
  // batch.
  EXPECT_EQ(From(Report(result), "New files:"),
            Cat({{"New files:", " 1) a.txt : 0.001 KB", " 2) sub\\f.txt : 0.001 KB",
                  "NB: operation failed (new folder cannot created)",
                  "Press ENTER to continue!Updated files:", " 1) u.txt : 0.003 KB"},
                 Menu({lineS, lineMC, lineMR, lineM0}),
                 {prompt + "NB: look the list of files that remained not deleted or copied "
                           "E:\\Twinfodunprocessed.txt",
                  closing}}));
  // One failed folder costs just the file that needed it: the file before it and the updated one
  // after it have arrived, and the file in the way is unchanged.
  EXPECT_EQ(ReadFile(docs.extra / "a.txt"), "a");
  EXPECT_EQ(ReadFile(docs.extra / "u.txt"), "new");
  EXPECT_EQ(ReadFile(docs.extra / "sub"), "a file where the folder must go");
  // Logged as a failed copy, with the system's message.
  auto log = FileLines(docs.box.Drive('E') / logName);
  // Header, count and one entry. The entry is a plain COPY line although what failed was the
  // making of the folder.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1], "1 files remained not deleted or copied:");
  const std::string start = "COPY C:\\Docs\\sub\\f.txt : ";
  EXPECT_TRUE(log[2].starts_with(start) && log[2].size() > start.size()) << log[2];
}

TEST(CopyBatch, AFolderLinkOnTheTargetSideIsNeverWrittenThrough) {
  if (OnWine()) GTEST_SKIP() << "a POSIX symbolic link";
  FolderPair docs;
  // The scan never follows the link, so the newer file behind it was never compared.
  fs::path outside = docs.box.root / "outside";
  Put(outside / "notes.txt", "newer work", newer);
  fs::create_directory_symlink(outside, docs.extra / "linked");
  Put(docs.internal / "linked" / "notes.txt", "stale");
  auto result = docs.Run("SCM\n\nX\n\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  // The link is treated like a folder that cannot be created, with the same words and the same
  // pause. Nothing is left on offer afterwards, so the closing line comes without another menu.
  EXPECT_EQ(From(Report(result), "New files:"),
            Cat({{"New files:", " 1) linked\\notes.txt : 0.005 KB",
                  "NB: operation failed (new folder cannot created)",
                  "Press ENTER to continue!NB: look the list of files that remained not deleted "
                  "or copied E:\\Twinfodunprocessed.txt",
                  closing}}));
  // This is the file a copy through the link would have replaced with the stale one.
  EXPECT_EQ(ReadFile(outside / "notes.txt"), "newer work");
}

TEST(CopyBatch, ARunWithoutFailuresLeavesAnExistingLogUntouched) {
  FolderPair docs;
  Put(docs.internal / "a.txt", "a");
  fs::path log = docs.box.Drive('E') / logName;
  // The fixed old time makes a write visible: even one that left the contents alike would move it.
  Put(log, "an old block\r\n", baseTime);
  auto result = docs.Run("SCM\n\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(ReadFile(log), "an old block\r\n");
  EXPECT_EQ(Modified(log), baseTime);
  EXPECT_EQ(result.output.find("NB:"), std::string::npos) << result.output;
}

// A name of the temporaries' form: any 16 hex digits make one.
const std::string leftoverName = ".twinfold-0123456789abcdef.tmp";

// A removal needs both the name, .twinfold- with 16 hex digits and .tmp, and a regular file behind
// it. The two hidden files of the user fail on the name, the folder under kept fails on its kind.
TEST(CopyBatch, OnlyARegularFileOfTheTemporariesFormIsEverRemoved) {
  FolderPair docs;
  Put(docs.internal / "report.txt", "new report");
  Put(docs.internal / "notes.txt", "newer notes", newer);
  Put(docs.extra / "notes.txt", "old notes");
  // The user's own hidden files, named like the copies' targets.
  Put(docs.extra / ".twinfold-report.txt", "the user's report");
  Put(docs.extra / ".twinfold-notes.txt", "the user's notes");
  // What killed copies left, on both sides; a folder of that form is no leftover.
  Put(docs.extra / "sub" / leftoverName, "left by a killed copy");
  Put(docs.internal / leftoverName, "left on the internal disk");
  fs::create_directories(docs.extra / "kept" / leftoverName);
  auto result = docs.Run("SCM\n\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  const std::string removed = "Removed the temporary file of an interrupted copy: ";
  auto lines = result.Lines();
  auto extraScan = std::find(lines.begin(), lines.end(), "Scanning extramemory ...");
  ASSERT_NE(extraScan, lines.end()) << result.output;
  // Each notice stands under the scanning line of its own side, the stick first and the internal
  // disk second. The two lines of one side must not be torn apart by the other.
  EXPECT_EQ(Lines(extraScan, extraScan + 4),
            (Lines{"Scanning extramemory ...", removed + "E:\\Docs\\sub\\" + leftoverName,
                   "Scanning internal disk ...", removed + "C:\\Docs\\" + leftoverName}));
  EXPECT_EQ(result.output.find("NB:"), std::string::npos) << result.output;
  // The hidden files stood beside the targets during the copies. Both the copies and the user's
  // files have to come out whole.
  EXPECT_EQ(ReadFile(docs.extra / "report.txt"), "new report");
  EXPECT_EQ(ReadFile(docs.extra / "notes.txt"), "newer notes");
  EXPECT_EQ(ReadFile(docs.extra / ".twinfold-report.txt"), "the user's report");
  EXPECT_EQ(ReadFile(docs.extra / ".twinfold-notes.txt"), "the user's notes");
  EXPECT_FALSE(fs::exists(docs.extra / "sub" / leftoverName));
  EXPECT_FALSE(fs::exists(docs.internal / leftoverName));
  EXPECT_TRUE(fs::is_directory(docs.extra / "kept" / leftoverName));
}

TEST(UnprocessedLog, TheEndOfTheInputAfterAFailedCopyStillWritesTheLog) {
  FolderPair docs;
  Put(docs.internal / "a.txt", "cannot land");
  fs::create_directories(docs.extra / "a.txt");
  // Left on offer, so the menu asks again, and the input ends there.
  Put(docs.extra / "m.txt", "on the stick only");
  // After the batch m.txt is still on offer, so the menu prompts once more and finds the input at
  // its end. The run then stops without the closing line, which is why the hint at the log is the
  // last line.
  auto result = docs.Run("SCM\n");
  EXPECT_FALSE(result.timedOut);
  auto lines = result.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), prompt +
                              "NB: look the list of files that remained not deleted or copied "
                              "E:\\Twinfodunprocessed.txt");
  auto log = FileLines(docs.box.Drive('E') / logName);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_TRUE(log[2].starts_with("COPY C:\\Docs\\a.txt : ")) << log[2];
}

// Taken before a run, the set tells later which names the run has added; taken afterwards, it
// shows in one comparison that nothing else was left.
std::set<fs::path> NamesIn(const fs::path& folder) {
  std::set<fs::path> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// Sends the signal to the program as soon as its copy has begun (a name new
// to the folder, with something in it), at most once.
struct SignalAtCopy {
  // The names are collected by the capture, in the thread that builds this object. The snapshot is
  // therefore complete before the test starts the program, and a name made by the copy cannot slip
  // into it.
  SignalAtCopy(const fs::path& folder, int signalNumber)
      : sender([this, folder, signalNumber, before = NamesIn(folder)](std::stop_token stop) {
          // The deadline of 60 seconds ends the watch even if no copy ever begins; Sent then
          // returns false and the test fails there.
          auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
          while (!stop.stop_requested() && std::chrono::steady_clock::now() < until) {
            // The name of a temporary has random-looking digits and cannot be known ahead, so the
            // folder is listed anew in each round and a name outside the snapshot is taken as the
            // copy.
            for (const auto& entry : fs::directory_iterator(folder)) {
              std::error_code ignored;
              if (!before.contains(entry.path().filename()) &&
                  fs::file_size(entry.path(), ignored) > 0) {
                // The process number must be above zero, since kill with 0 or a negative number
                // addresses a group of processes. sent is set only if the signal was delivered;
                // otherwise the watch goes on.
                if (pid_t child = ProgramChild(); child > 0 && kill(child, signalNumber) == 0) {
                  sent = true;
                  return;
                }
              }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
          }
        }) {}
  // Once the run is over.
  bool Sent() {
    // Joining before the read makes the answer final: the thread can no longer send a signal or
    // change sent.
    sender.request_stop();
    sender.join();
    return sent;
  }
  // Declared before the thread because members are built in this order and destroyed in reverse.
  // The thread so never sees sent before it is set up, and the jthread stops and joins before sent
  // goes away, also when a test leaves early.
  std::atomic<bool> sent = false;
  std::jthread sender;
};

TEST(CopyBatch, AKilledCopyLeavesTheOldTargetAndItsLeftoverGoesWithTheNextScan) {
  FolderPair docs;
  // Half a gigabyte keeps the copy busy long enough for the watcher to find it unfinished.
  std::string big(512 * 1024 * 1024, 'n');
  Put(docs.internal / "big.bin", big, newer);
  big.clear();
  Put(docs.extra / "big.bin", "the old contents");
  // Built before the run, so that its snapshot of the folder holds big.bin alone.
  SignalAtCopy killer(docs.extra, SIGKILL);
  auto interrupted = docs.Run("SCM\n\n");
  ASSERT_TRUE(killer.Sent()) << interrupted.output;
  // The program was killed and had no exit code of its own to return; the harness gives -1 for
  // that.
  EXPECT_EQ(interrupted.status, -1);
  EXPECT_EQ(ReadFile(docs.extra / "big.bin"), "the old contents");
  // The old big.bin and the unfinished temporary. The new contents are gathered under another
  // name, which is why the old target is still whole.
  EXPECT_EQ(std::distance(fs::directory_iterator(docs.extra), fs::directory_iterator()), 2);

  // The next run's scan gives the room back and says so.
  auto later = docs.Run("SX\n\n");
  // A pattern is used because the 16 digits differ from copy to copy; the two raw strings join
  // into one line.
  const std::regex notice(R"(Removed the temporary file of an interrupted copy: )"
                          R"(E:\\Docs\\\.twinfold-[0-9a-f]{16}\.tmp)");
  auto lines = later.Lines();
  auto scanning = std::find(lines.begin(), lines.end(), "Scanning extramemory ...");
  ASSERT_NE(scanning, lines.end()) << later.output;
  ASSERT_NE(scanning + 1, lines.end());
  EXPECT_TRUE(std::regex_match(*(scanning + 1), notice)) << later.output;
  EXPECT_EQ(NamesIn(docs.extra), std::set<fs::path>{"big.bin"});
  auto report = Report(later);
  auto lists = Cat({Equal(0), FourLists({}, {"C:\\Docs\\big.bin"}, {}, {})});
  ASSERT_GE(report.size(), lists.size());
  // The old target is still the older partner, so the file is listed as updated again and the
  // broken copy has left no trace in the lists. Only the beginning is compared, as the menu
  // follows.
  EXPECT_EQ(std::vector<std::string>(report.begin(), report.begin() + lists.size()), lists);

  auto copied = docs.Run("SCM\n\n");
  EXPECT_EQ(copied.output.find("NB:"), std::string::npos) << copied.output;
  // The repeated copy goes through to the full size and leaves one name in the folder, so its own
  // temporary is gone too.
  EXPECT_EQ(fs::file_size(docs.extra / "big.bin"), 512u * 1024 * 1024);
  EXPECT_EQ(std::distance(fs::directory_iterator(docs.extra), fs::directory_iterator()), 1);
}

// Runs the pair with the input and sends the signal to the program once its
// output holds the text, at most once; sent tells whether it went.
RunResult RunSignalledAt(FolderPair& docs, const std::string& input, const std::string& text,
                         int signalNumber, bool& sent) {
  // Reset here so that a caller may use one variable for several runs.
  sent = false;
  // The function is handed the output again as it grows. Once a signal went out, sent blocks a
  // second one; if no process was found or kill failed, it stays false and the next call tries
  // again.
  return e2e::Run(docs.box, {"E:\\Docs"}, input, 60, [&](const std::string& output) {
    if (!sent && output.find(text) != std::string::npos) {
      if (pid_t child = ProgramChild(); child > 0) sent = kill(child, signalNumber) == 0;
    }
  });
}

TEST(CopyBatch, AKilledCopyOfANewFileLeavesNothingOnALocalDisk) {
  if (OnWine()) GTEST_SKIP() << "the Windows copy writes a named temporary";
  FolderPair docs;
  std::string big(512 * 1024 * 1024, 'n');
  Put(docs.internal / "big.bin", big);
  big.clear();
  bool sent = false;
  // The line with the name and size appears before the copy of that file is finished, so it serves
  // as the sign that the copy is under way.
  auto killed = RunSignalledAt(docs, "SCM\n\n", " 1) big.bin : 512 MB", SIGKILL, sent);
  ASSERT_TRUE(sent) << killed.output;
  EXPECT_EQ(killed.status, -1);
  // Unlike the killed copy over an existing target, which leaves a named temporary, a new file
  // leaves no name at all here, neither its own nor a temporary one.
  EXPECT_TRUE(fs::is_empty(docs.extra));
}

TEST(CopyBatch, ATerminatedCopyIsAbandonedLoggedAndEndsTheRunInOrder) {
  if (OnWine()) GTEST_SKIP() << "POSIX signals";
  FolderPair docs;
  // New files go first: the updated one would come after the big one.
  std::string big(512 * 1024 * 1024, 'n');
  Put(docs.internal / "big.bin", big);
  big.clear();
  Put(docs.internal / "later.txt", "later", newer);
  Put(docs.extra / "later.txt", "old later");
  // The three signals must lead to the same orderly end and differ just in the status. Since
  // nothing has been copied, each round finds the same files to copy as the one before.
  for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    std::error_code ignored;
    // The log is extended from run to run, so an old one would spoil the count of three lines
    // below. The error code keeps the call quiet in the first round, when there is no log yet.
    fs::remove(docs.box.Drive('E') / logName, ignored);
    // A new file gets its name only once whole: the signal goes when its line is out.
    bool sent = false;
    auto result = RunSignalledAt(docs, "SCM\n\n", " 1) big.bin : 512 MB", signalNumber, sent);
    ASSERT_TRUE(sent) << result.output;
    EXPECT_EQ(result.status, SignalledStatus(signalNumber)) << result.errors;
    // The run ends after the file it cut short, and says where its log went.
    EXPECT_EQ(From(Report(result), "New files:"),
              (Lines{"New files:", " 1) big.bin : 512 MB", "NB: C:\\Docs\\big.bin cannot be copied",
                     "The copy was interrupted",
                     "NB: look the list of files that remained not deleted or copied "
                     "E:\\Twinfodunprocessed.txt"}));
    auto log = FileLines(docs.box.Drive('E') / logName);
    ASSERT_EQ(log.size(), 3u);
    // An interruption counts as a failed copy: the log carries the same words as the screen.
    EXPECT_EQ(log[2], "COPY C:\\Docs\\big.bin : The copy was interrupted");
    // The old contents show that the batch did not go on to the updated file. The set of names
    // shows that neither big.bin nor a temporary was left.
    EXPECT_EQ(ReadFile(docs.extra / "later.txt"), "old later");
    EXPECT_EQ(NamesIn(docs.extra), std::set<fs::path>{"later.txt"});
  }
}

TEST(Interruption, ASignalDuringTheScanEndsTheRunBeforeTheLists) {
  if (OnWine()) GTEST_SKIP() << "POSIX signals";
  FolderPair docs;
  // Enough files that the scan is still under way when the signal comes.
  for (int folder = 0; folder < 150; ++folder) {
    // 150 folders of 1000 files make 150000, below the limit of 200000 rows for one side, so it is
    // the signal and not the limit that ends this run.
    const fs::path dir = docs.internal / ("f" + std::to_string(folder));
    fs::create_directories(dir);
    for (int file = 0; file < 1000; ++file) std::ofstream{dir / (std::to_string(file) + ".txt")};
  }
  bool sent = false;
  // The stick is scanned along with the internal disk, and its scanning line is the first sign
  // that the walk has begun.
  auto result = RunSignalledAt(docs, "SX\n\n", "Scanning extramemory ...", SIGINT, sent);
  ASSERT_TRUE(sent) << result.output;
  EXPECT_EQ(result.status, SignalledStatus(SIGINT)) << result.errors;
  // The comparison comes after the scan, so the absence of its line shows that the run ended
  // before reaching it.
  EXPECT_EQ(result.output.find("Comparing the files ..."), std::string::npos) << result.output;
}

TEST(CopyBatch, EscBeforeTheFirstFileEndsTheRunWithoutCopying) {
  if (OnWine()) GTEST_SKIP() << "pseudo-terminal escape sequences: POSIX only";
  FolderPair docs;
  Put(docs.internal / "a.txt", "a");
  Put(docs.internal / "sub" / "b.txt", "b");
  // Esc is typed directly behind the line CM, so it already waits when the batch looks at the keys
  // before its first file. The last ENTER answers the closing question.
  auto result = RunInTerminal(docs.box, {"E:\\Docs"}, {"S", "CM\r\x1b", "\r"});
  EXPECT_EQ(result.status, StoppedStatus());
  std::string plain = Plain(result.output);
  // The line of the file is written before the keys are looked at. So a.txt is named on the screen
  // though it is never copied.
  EXPECT_NE(plain.find(" 1) a.txt : 0.001 KB\r\nESCAPE\r\nPress ENTER to close the program!"),
            std::string::npos)
      << plain;
  EXPECT_EQ(plain.find("all done"), std::string::npos) << plain;
  EXPECT_FALSE(fs::exists(docs.extra / "a.txt"));
  // The folder for the second file is missing too, so the batch makes folders only when it reaches
  // the file that needs them.
  EXPECT_FALSE(fs::exists(docs.extra / "sub"));
}

TEST(CopyBatch, EscBetweenFilesStopsBeforeTheNextOneAnotherKeyDoesNot) {
  if (OnWine()) GTEST_SKIP() << "pseudo-terminal escape sequences: POSIX only";
  for (bool escLast : {true, false}) {
    SCOPED_TRACE(escLast);
    FolderPair docs;
    // p\f.txt is a new file and comes before the updated g.txt. Its folder cannot be made because
    // a file named p is in the way, and the pause after that failure gives the keys a fixed moment
    // between two files.
    Put(docs.internal / "p" / "f.txt", "f");
    Put(docs.extra / "p", "a file where the folder must go");  // the batch waits here
    Put(docs.internal / "g.txt", "new", newer);
    Put(docs.extra / "g.txt", "old");
    // ENTER at the pause, then Esc alone, or Esc with a key right behind it,
    // which a terminal sends for Alt+Z and which is no Esc. Each answer waits
    // for its question: the closing waits drop keys typed ahead.
    std::vector<KeysAfter> steps = {{"", "S"},
                                    {"Write control symbols: ", "CM\r"},
                                    {"Press ENTER to continue!", escLast ? "\r\x1b" : "\r\x1bz"}};
    if (escLast) {
      steps.push_back({"Press ENTER to close the program!", "\r", 0, 0, true});
    } else {
      // The batch reads the keys typed before each file: X waits for the menu again.
      steps.push_back({" 1) g.txt", ""});
      // The file p on the stick is new there and stays on offer after the batch, so the menu does
      // come back and has to be left with X.
      steps.push_back({"Write control symbols: ", "X\r"});
      steps.push_back({"all done", "\r", 0, 0, true});
    }
    auto result = RunInTerminal(docs.box, {"E:\\Docs"}, steps, 40, 60);
    // Esc ends the run with the status of a stopped one, while the other key leaves a normal end.
    EXPECT_EQ(result.status, escLast ? StoppedStatus() : 0);
    std::string plain = Plain(result.output);
    if (escLast) {
      // The folder that could not be made is logged before the run ends.
      EXPECT_NE(plain.find("Updated files:\r\n 1) g.txt : 0.003 KB\r\nESCAPE\r\n"
                           "NB: look the list of files that remained not deleted or copied "
                           "E:\\Twinfodunprocessed.txt\r\nPress ENTER to close the program!"),
                std::string::npos)
          << plain;
      EXPECT_EQ(ReadFile(docs.extra / "g.txt"), "old");
      auto log = FileLines(docs.box.Drive('E') / logName);
      ASSERT_EQ(log.size(), 3u);
      EXPECT_TRUE(log[2].starts_with("COPY C:\\Docs\\p\\f.txt : ")) << log[2];
    } else {
      // The escape byte with z behind it must be read as one key. Taken apart, its first byte
      // would have stopped the batch before g.txt.
      EXPECT_EQ(plain.find("ESCAPE"), std::string::npos) << plain;
      EXPECT_EQ(ReadFile(docs.extra / "g.txt"), "new");
      EXPECT_NE(plain.find("all done"), std::string::npos) << plain;
    }
  }
}

TEST(Menu, InATerminalOnlyTheSymbolsAreHighlighted) {
  if (OnWine()) GTEST_SKIP() << "pseudo-terminal escape sequences: POSIX only";
  FolderPair docs;
  Put(docs.internal / "a.txt", "a");
  auto result = RunInTerminal(docs.box, {"E:\\Docs"}, {"S", "X\r", "\r"});
  EXPECT_EQ(result.status, 0);
  // Matches one or more terminal colour sequences in a row, each an escape byte, a bracket, digits
  // or semicolons, and m. The outer group captures the whole run, so two highlights can be
  // compared as text.
  const std::string sgr = "((?:\x1b\\[[0-9;]*m)+)";
  std::set<std::string> highlights, normals;
  struct Line {
    std::string indent, symbol, rest;
  };
  // Each pattern asks for the blanks, a sequence, the symbol, a sequence and then the plain words.
  // The indent must come before the highlight, and the full stop in the X line is escaped to match
  // itself alone.
  for (const Line& line :
       {Line{"   ", "S", " save full list"}, Line{"  ", "CM", " copy new and updated"},
        Line{"  ", "CR", " delete unpaired"}, Line{"  ", "C0", " delete unpaired"},
        Line{"   ", "X", " finish and close the program."}}) {
    std::smatch match;
    ASSERT_TRUE(
        std::regex_search(result.output, match,
                          std::regex("\n" + line.indent + sgr + line.symbol + sgr +
                                     std::regex_replace(line.rest, std::regex("\\."), "\\."))))
        << line.symbol << " in\n"
        << result.output;
    highlights.insert(match[1]);
    normals.insert(match[2]);
  }
  // The sets hold one element if all five symbols share one highlight and all go back to the same
  // normal look. The two must differ, or the highlight would change nothing.
  ASSERT_EQ(highlights.size(), 1u);
  ASSERT_EQ(normals.size(), 1u);
  EXPECT_NE(*highlights.begin(), *normals.begin());
}

// ------------------------------------------------------------- deletion

TEST(Deletion, EachAnswerToTheTrashAndFinallyWithTheListsAfterwards) {
  FolderPair docs;
  // One file per folder level, so that the list order is the same on any file system.
  const std::vector<std::string> names = {"a.txt",       "2/b.txt",       "2/3/c.txt",
                                          "2/3/4/d.txt", "2/3/4/5/e.txt", "2/3/4/5/6/s.txt"};
  for (const auto& name : names) Put(docs.internal / name, name);
  Put(docs.extra / "m.txt", "m");
  // CR: d, an unknown key, R, then a at the third file; S shows what is left;
  // C0 with x, then C0 with d; M0 with D.
  auto result = docs.Run("SCR\ndqRaS\nlist\nC0\nxc0\ndM0\nD\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  // Three stages of the menu: all offers at first, no S once the list is saved, and the offers of
  // the stick alone after b.txt, the last internal file, is deleted.
  std::vector<std::string> full = {lineS, lineCM, lineMC, lineCR, lineMR, lineC0, lineM0};
  std::vector<std::string> withoutS = {lineCM, lineMC, lineCR, lineMR, lineC0, lineM0};
  std::vector<std::string> extraOnly = {lineMC, lineMR, lineM0};
  // The unknown q repeats the question for b.txt on its line. From a on no more questions come,
  // and the remaining files are shown with their places in the list, 3 to 6, since a.txt was 1 and
  // b.txt 2. An x leaves the lists as they were, so the second C0 asks about b.txt again.
  EXPECT_EQ(
      From(Report(result), "Control symbols:"),
      Cat({Menu(full),
           {prompt + "Deleting from the internal disk to Recycle Bin depending on the choice: "},
           answerLines,
           {Question("C:\\Docs\\a.txt") + "D",
            Question("C:\\Docs\\2\\b.txt") + Question("C:\\Docs\\2\\b.txt") + "R",
            Question("C:\\Docs\\2\\3\\c.txt") + "A", " 3) 2\\3\\c.txt", " 4) 2\\3\\4\\d.txt",
            " 5) 2\\3\\4\\5\\e.txt", " 6) 2\\3\\4\\5\\6\\s.txt"},
           Menu(full),
           {prompt + "List of all files is to be saved into the root folder of the active disk,",
            "please write a name for the list file: The list is saved, see E:\\list.txt"},
           Menu(withoutS),
           {prompt + "Deleting from the internal disk finally depending on the choice: "},
           answerLines,
           {Question("C:\\Docs\\2\\b.txt") + "X"},
           Menu(withoutS),
           {prompt + "Deleting from the internal disk finally depending on the choice: "},
           answerLines,
           {Question("C:\\Docs\\2\\b.txt") + "D"},
           Menu(extraOnly),
           {prompt + "Deleting from the extramemory finally depending on choice: "},
           answerLines,
           {Question("E:\\Docs\\m.txt") + "D", closing}}));
  // The list was saved after the first deletion, so it holds just the retained b.txt and the file
  // on the stick. Rows of deleted files are gone and the numbers start at 1.
  EXPECT_EQ(FileLines(docs.box.Drive('E') / "list.txt"),
            FourLists({"C:\\Docs\\2\\b.txt"}, {}, {"E:\\Docs\\m.txt"}, {}));
  // The trash keeps its files side by side under their plain names, without the folders they came
  // from. b.txt and m.txt were deleted finally and must not turn up there.
  fs::path trash = docs.box.Trash() / "files";
  for (const char* name : {"a.txt", "c.txt", "d.txt", "e.txt", "s.txt"}) {
    EXPECT_TRUE(fs::exists(trash / name)) << name;
  }
  EXPECT_FALSE(fs::exists(trash / "b.txt"));
  EXPECT_FALSE(fs::exists(trash / "m.txt"));
  for (const auto& name : names) EXPECT_FALSE(fs::exists(docs.internal / name)) << name;
  EXPECT_FALSE(fs::exists(docs.extra / "m.txt"));
  // The deepest folder has lost its file and is still there, so emptied folders are not cleared
  // away.
  EXPECT_TRUE(fs::is_directory(docs.internal / "2/3/4/5/6"));  // folders stay
  EXPECT_FALSE(fs::exists(docs.box.Drive('E') / logName));
}

TEST(Deletion, AFailedDeletionAndALaterFailedCopyShareOneLogBlock) {
  // Two pairs that share a folder: the same file stands twice in the list, so
  // the second deletion finds it gone, and so does the copy of the entry kept.
  FolderPair docs;
  // E:\Docs pairs with C:\Docs and E:\Docs\sub with C:\Docs\sub, so f.txt and g.txt are listed
  // once by each pair, four rows for two files. The keys d, r, d, x go to them in that order.
  Put(docs.internal / "sub" / "f.txt", "f");
  Put(docs.internal / "sub" / "deeper" / "g.txt", "g");
  fs::create_directories(docs.extra / "sub");
  // Pair 1 lists sub\f.txt and sub\g.txt, pair 2 f.txt and g.txt.
  auto result = e2e::Run(docs.box, {"E:\\Docs", "E:\\Docs\\sub"}, "SCR\ndrdxCM\n\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  auto report = From(Report(result), prompt +
                                         "Deleting from the internal disk to Recycle Bin depending "
                                         "on the choice: ");
  ASSERT_GE(report.size(), 10u) << result.output;
  EXPECT_EQ(report[5], Question("C:\\Docs\\sub\\f.txt") + "D");
  EXPECT_EQ(report[6], Question("C:\\Docs\\sub\\deeper\\g.txt") + "R");
  EXPECT_EQ(report[7], Question("C:\\Docs\\sub\\f.txt") + "D");
  const std::string recycleFailure = "NB: C:\\Docs\\sub\\f.txt cannot be recycled: ";
  // The first d has already moved f.txt to the trash, so the second one finds no file. The
  // system's reason is cut out of the line for the comparison with the log.
  ASSERT_TRUE(report[8].starts_with(recycleFailure)) << report[8];
  std::string deleteMessage = report[8].substr(recycleFailure.size());
  EXPECT_FALSE(deleteMessage.empty());
  EXPECT_EQ(report[9], Question("C:\\Docs\\sub\\deeper\\g.txt") + "X");
  // Kept in their order: pair 1's g.txt, pair 2's f.txt and g.txt. The second
  // copy of g.txt finds the first at its name: a new file never replaces one.
  auto copy = From(report, prompt + "Copying from the internal disk to the extramemory ...");
  // The failed deletion keeps its row, so three files are left to copy. The first g.txt arrives,
  // f.txt no longer exists, and the second g.txt has the same target as the first: two failures of
  // two more lines each.
  ASSERT_EQ(copy.size(), 11u) << result.output;
  EXPECT_EQ(copy[1], "New files:");
  EXPECT_EQ(copy[2], " 1) sub\\deeper\\g.txt : 0.001 KB");
  EXPECT_EQ(copy[3], " 2) f.txt : 0.001 KB");
  EXPECT_EQ(copy[4], "NB: C:\\Docs\\sub\\f.txt cannot be copied");
  std::string copyMessage = copy[5];
  EXPECT_EQ(copy[6], " 3) deeper\\g.txt : 0.001 KB");
  EXPECT_EQ(copy[7], "NB: C:\\Docs\\sub\\deeper\\g.txt cannot be copied");
  std::string clashMessage = copy[8];
  EXPECT_FALSE(clashMessage.empty());
  EXPECT_EQ(copy[9],
            "NB: look the list of files that remained not deleted or copied "
            "E:\\Twinfodunprocessed.txt");
  EXPECT_EQ(copy[10], closing);
  auto log = FileLines(docs.box.Drive('E') / logName);
  // Header, count and three entries in the order in which they failed. Deletion and copies share
  // one block because the log is written once, at the end of the run.
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[1], "3 files remained not deleted or copied:");
  EXPECT_EQ(log[2], "RECYCLE: C:\\Docs\\sub\\f.txt : " + deleteMessage);
  EXPECT_EQ(log[3], "COPY C:\\Docs\\sub\\f.txt : " + copyMessage);
  EXPECT_EQ(log[4], "COPY C:\\Docs\\sub\\deeper\\g.txt : " + clashMessage);
  EXPECT_TRUE(fs::exists(docs.box.Trash() / "files" / "f.txt"));
  // The file copied first is still in place after the clash.
  EXPECT_EQ(ReadFile(docs.extra / "sub" / "deeper" / "g.txt"), "g");
}

// A file on another disk than the home's goes to the trash at the top of its
// disk, recorded by its path below that top: the shared .Trash with its
// sticky bit where there is one, else the user's own .Trash-<uid>.
TEST(Deletion, AFileOnAStickGoesToTheTrashAtTheTopOfTheStick) {
  if (OnWine()) GTEST_SKIP() << "Wine keeps a Recycle Bin of its own";
  if (geteuid() != 0) GTEST_SKIP() << "mounting a stick needs root";
  const std::string uid = std::to_string(getuid());
  struct Case {
    const char* name;
    // Prepares the top of the stick before the run; outside is a folder off the stick for the case
    // that needs a link target.
    std::function<void(const fs::path& top, const fs::path& outside)> make;
    std::string trash;  // below the top
  };
  const Case cases[] = {
      {"no shared trash", [](const fs::path&, const fs::path&) {}, ".Trash-" + uid},
      {"a shared trash",
       [](const fs::path& top, const fs::path&) {
         fs::create_directory(top / ".Trash");
         // Set in a call of its own because the mode of a newly created folder is cut down by the
         // process's umask.
         fs::permissions(top / ".Trash", fs::perms::all | fs::perms::sticky_bit);
       },
       ".Trash/" + uid},
      {"a shared trash without its sticky bit",
       [](const fs::path& top, const fs::path&) {
         fs::create_directory(top / ".Trash");
         fs::permissions(top / ".Trash", fs::perms::all);
       },
       ".Trash-" + uid},
      {"a link for the shared trash",
       [](const fs::path& top, const fs::path& outside) {
         // The target gets just the mode that would be accepted for a real shared trash, so that
         // being a link is the sole reason left to pass it over.
         fs::permissions(outside, fs::perms::all | fs::perms::sticky_bit);
         fs::create_directory_symlink(outside, top / ".Trash");
       },
       ".Trash-" + uid},
  };
  // An ASCII blank, a per cent sign and a letter outside ASCII, escaped.
  const std::string name = "a b%\xc3\xa4.txt";
  // The blank becomes %20, the per cent sign %25, and the letter outside ASCII its two UTF-8 bytes
  // %C3%A4. The letters and the full stop stay as they are.
  const std::string escaped = "a%20b%25%C3%A4.txt";
  const std::regex date("DeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FolderPair docs;
    TmpfsStick stick(docs.box.Drive('E'));
    ASSERT_TRUE(stick.mounted) << stick.failure;
    fs::path outside = docs.box.root / "outside";
    fs::create_directories(outside);
    c.make(stick.path, outside);
    Put(stick.path / "Docs" / name, "first");
    Put(stick.path / "Docs" / "sub" / name, "second");
    // The answer a at the first question covers both files, so no second question needs a key.
    auto result = docs.Run("SMR\na");
    EXPECT_EQ(result.output.find("NB:"), std::string::npos) << result.output;
    // Two of one name: the second gets a name of its own.
    fs::path trash = stick.path / c.trash;
    EXPECT_EQ(ReadFile(trash / "files" / name), "first");
    // The number is added behind the whole name, extension included. Its record carries the same
    // addition before .trashinfo, which keeps file and record together.
    EXPECT_EQ(ReadFile(trash / "files" / (name + ".2")), "second");
    auto first = TrashRecord(trash / "info" / (name + ".trashinfo"));
    auto second = TrashRecord(trash / "info" / (name + ".2.trashinfo"));
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(first[0], "[Trash Info]");
    EXPECT_EQ(first[1], "Path=Docs/" + escaped);
    // The record holds the original name without the added .2, and the path starts below the top
    // of the stick, not at the root of the system.
    EXPECT_EQ(second[1], "Path=Docs/sub/" + escaped);
    EXPECT_TRUE(std::regex_match(first[2], date)) << first[2];
    struct stat status {};
    // lstat looks at the entry itself, so a link standing in for the trash folder would not pass
    // on the mode of its target. 0700 means that the owner alone can enter.
    ASSERT_EQ(lstat(trash.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // Nothing went through the link to the folder outside, and the trash of the home was not even
    // created.
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_FALSE(fs::exists(docs.box.Trash()));
  }
}

}  // namespace
}  // namespace e2e
