// Disks that change under the program between the scan and the copy or
// deletion, and targets that are no plain files: every write and deletion
// goes only where the lists say, and every refusal is a failed operation,
// reported and logged.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <regex>

#include "tests/e2e/harness.h"
#include "tests/e2e/screens.h"

namespace e2e {
namespace {

constexpr int64_t newer = baseTime + 3 * 86400;
const std::string menuPrompt = "Write control symbols: ";
const std::string logName = "Twinfodunprocessed.txt";

bool Has(const RunResult& result, const std::string& line) {
  auto lines = result.Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The line after the one given: the system's message below a failed copy.
std::string LineAfter(const RunResult& result, const std::string& line) {
  auto lines = result.Lines();
  auto at = std::find(lines.begin(), lines.end(), line);
  if (at == lines.end() || at + 1 == lines.end()) {
    ADD_FAILURE() << "no line after \"" << line << "\" in:\n" << result.output;
    return {};
  }
  return *(at + 1);
}

// Runs with E:\Docs, answers the subfolder question, and at the menu first
// changes the disks, then types the rest.
RunResult RunChangingAtMenu(FolderPair& docs, const std::function<void()>& change,
                            const std::string& typed) {
  return RunInSteps(docs.box, {"E:\\" + docs.name},
                    {InputStep{{}, {}, "S"}, InputStep{menuPrompt, change, typed}});
}

// A copy that failed: its NB line, its message, and the log line with both.
void ExpectFailedCopy(const RunResult& result, FolderPair& docs, const std::string& source) {
  std::string nb = "NB: " + source + " cannot be copied";
  ASSERT_TRUE(Has(result, nb)) << result.output;
  std::string message = LineAfter(result, nb);
  EXPECT_FALSE(message.empty());
  auto log = FileLines(docs.box.Drive('E') / logName);
  EXPECT_NE(std::find(log.begin(), log.end(), "COPY " + source + " : " + message), log.end())
      << "log of " << source;
}

// A deletion that failed, on the screen and in the log.
void ExpectFailedDeletion(const RunResult& result, FolderPair& docs, const std::string& file) {
  std::string nb = "NB: " + file + " cannot be recycled: ";
  auto lines = result.Lines();
  auto at = std::find_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.starts_with(nb); });
  ASSERT_NE(at, lines.end()) << result.output;
  std::string message = at->substr(nb.size());
  EXPECT_FALSE(message.empty());
  auto log = FileLines(docs.box.Drive('E') / logName);
  EXPECT_NE(std::find(log.begin(), log.end(), "RECYCLE: " + file + " : " + message), log.end());
}

// Names in a folder, sorted.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The folder moved aside to moved, and a link to outside put in its place.
void SwapForLink(const fs::path& folder, const fs::path& moved, const fs::path& outside) {
  fs::rename(folder, moved);
  fs::create_directory_symlink(outside, folder);
}

// ------------------------------------------------------- links swapped in

TEST(SwappedAtTheMenu, AFolderMadeALinkLeadsNoDeletionOutOfTheTree) {
  if (OnWine()) GTEST_SKIP() << "a POSIX symbolic link";
  for (const char* symbols : {"C0\nd", "CR\nd"}) {
    SCOPED_TRACE(symbols);
    FolderPair docs;
    Put(docs.internal / "sub" / "x.txt", "listed");
    fs::path outside = docs.box.root / "outside";
    Put(outside / "x.txt", "never listed");
    auto result = RunChangingAtMenu(
        docs, [&] { SwapForLink(docs.internal / "sub", docs.box.root / "sub.moved", outside); },
        std::string(symbols) + "X\n\n");
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(ReadFile(outside / "x.txt"), "never listed");
    ExpectFailedDeletion(result, docs, "C:\\Docs\\sub\\x.txt");
  }
}

TEST(SwappedAtTheQuestion, AFileReplacedByAFolderOrALinkIsNotDeleted) {
  if (OnWine())
    GTEST_SKIP()
        << "host links show to Wine as plain entries; the folder case has a test of its own";
  struct Case {
    const char* name;
    std::function<void(const fs::path& file, const fs::path& outside)> swap;
    std::function<bool(const fs::path& file)> kept;
  };
  const Case cases[] = {
      {"folder",
       [](const fs::path& file, const fs::path&) {
         fs::remove(file);
         Put(file / "inside.txt", "inside");
       },
       [](const fs::path& file) { return ReadFile(file / "inside.txt") == "inside"; }},
      {"link",
       [](const fs::path& file, const fs::path& outside) {
         fs::remove(file);
         fs::create_symlink(outside, file);
       },
       [](const fs::path& file) { return fs::is_symlink(file); }},
  };
  for (const Case& c : cases) {
    for (const char* symbols : {"C0\n", "CR\n"}) {
      SCOPED_TRACE(std::string(c.name) + " " + symbols);
      FolderPair docs;
      fs::path file = docs.internal / "x.txt";
      Put(file, "listed");
      fs::path outside = docs.box.root / "outside.txt";
      Put(outside, "never listed");
      auto result = RunInSteps(
          docs.box, {"E:\\Docs"},
          {InputStep{{}, {}, "S"}, InputStep{menuPrompt, {}, symbols},
           InputStep{"C:\\Docs\\x.txt: d, r, a or x? ", [&] { c.swap(file, outside); }, "dX\n\n"}});
      EXPECT_EQ(result.status, 0) << result.errors;
      ExpectFailedDeletion(result, docs, "C:\\Docs\\x.txt");
      EXPECT_TRUE(c.kept(file));
      EXPECT_EQ(ReadFile(outside), "never listed");
    }
  }
}

// Two files of one folder to the Recycle Bin: d at the first question, the
// change made while the second waits, d again, then what comes after the batch.
RunResult RunChangingBetweenDeletions(FolderPair& docs, const std::function<void()>& change,
                                      const InputStep& afterBatch) {
  return RunInSteps(docs.box, {"E:\\Docs"},
                    {InputStep{{}, {}, "S"}, InputStep{menuPrompt, {}, "CR\n"},
                     InputStep{"C:\\Docs\\sub\\x.txt: d, r, a or x? ", {}, "d"},
                     InputStep{"C:\\Docs\\sub\\y.txt: d, r, a or x? ", change, "d"}, afterBatch});
}

TEST(SwappedBetweenFiles, AFolderMadeALinkAfterTheFirstDeletionLeadsNoneOutOfTheTree) {
  if (OnWine()) GTEST_SKIP() << "Wine makes no links; the held folder has a test of its own";
  FolderPair docs;
  Put(docs.internal / "sub" / "x.txt", "first");
  Put(docs.internal / "sub" / "y.txt", "listed");
  fs::path outside = docs.box.root / "outside";
  Put(outside / "y.txt", "never listed");
  auto result = RunChangingBetweenDeletions(
      docs, [&] { SwapForLink(docs.internal / "sub", docs.box.root / "sub.moved", outside); },
      InputStep{menuPrompt, {}, "X\n\n"});
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_TRUE(fs::exists(docs.box.Trash() / "files" / "x.txt"));
  ExpectFailedDeletion(result, docs, "C:\\Docs\\sub\\y.txt");
  EXPECT_EQ(ReadFile(outside / "y.txt"), "never listed");
  EXPECT_EQ(ReadFile(docs.box.root / "sub.moved" / "y.txt"), "listed");
}

// On Windows the folders on the way stay held from one file of a batch to
// the next: no program can move one away in between. Once the batch is done,
// they are let go.
TEST(SwappedBetweenFiles, AFolderOfTheBatchCannotBeMovedUntilTheBatchIsDone) {
  if (!OnWine()) GTEST_SKIP() << "POSIX opens each file from the root; the link test covers it";
  FolderPair docs;
  Put(docs.internal / "sub" / "x.txt", "first");
  Put(docs.internal / "sub" / "y.txt", "listed");
  const std::vector<std::string> move = {"cmd", "/c", "move", "C:\\Docs\\sub", "C:\\Docs\\moved"};
  bool movedWhileHeld = true, movedAfter = false;
  auto result = RunChangingBetweenDeletions(
      docs,
      [&] {
        RunWineProgram(docs.box, move);
        movedWhileHeld = fs::exists(docs.internal / "moved");
      },
      InputStep{"all done, press ENTER!",
                [&] {
                  RunWineProgram(docs.box, move);
                  movedAfter =
                      fs::exists(docs.internal / "moved") && !fs::exists(docs.internal / "sub");
                },
                "\n"});
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_FALSE(movedWhileHeld);
  EXPECT_TRUE(movedAfter);
  for (const char* name : {"x.txt", "y.txt"}) {
    EXPECT_TRUE(fs::exists(docs.box.Trash() / "files" / name)) << name << result.output;
  }
}

TEST(SwappedAtTheMenu, ASourceOrItsFolderMadeALinkIsNotCopied) {
  if (OnWine()) GTEST_SKIP() << "a POSIX symbolic link";
  FolderPair docs;
  Put(docs.internal / "a.txt", "listed a");
  Put(docs.internal / "sub" / "b.txt", "listed b");
  fs::path outside = docs.box.root / "outside";
  Put(outside / "a.txt", "secret a");
  Put(outside / "b.txt", "secret b");
  auto result = RunChangingAtMenu(
      docs,
      [&] {
        fs::remove(docs.internal / "a.txt");
        fs::create_symlink(outside / "a.txt", docs.internal / "a.txt");
        SwapForLink(docs.internal / "sub", docs.box.root / "sub.moved", outside);
      },
      "CM\n\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  ExpectFailedCopy(result, docs, "C:\\Docs\\a.txt");
  ExpectFailedCopy(result, docs, "C:\\Docs\\sub\\b.txt");
  EXPECT_FALSE(fs::exists(docs.extra / "a.txt"));
  EXPECT_FALSE(fs::exists(docs.extra / "sub" / "b.txt"));
}

TEST(SwappedAtTheMenu, ATargetFolderMadeALinkIsNeverWrittenThrough) {
  if (OnWine()) GTEST_SKIP() << "a POSIX symbolic link";
  FolderPair docs;
  Put(docs.internal / "sub" / "u.txt", "new contents", newer);
  Put(docs.extra / "sub" / "u.txt", "old contents");
  fs::path outside = docs.box.root / "outside";
  Put(outside / "u.txt", "outside");
  auto result = RunChangingAtMenu(
      docs, [&] { SwapForLink(docs.extra / "sub", docs.box.root / "sub.moved", outside); },
      "CM\n\n\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_TRUE(Has(result, "NB: operation failed (new folder cannot created)")) << result.output;
  EXPECT_EQ(ReadFile(outside / "u.txt"), "outside");
}

// ------------------------------------------------ what stands at a target

TEST(TargetName, ANewFileNeverReplacesWhatStandsAtItsName) {
  // Entries the scan leaves out, so the file is new: each at its name.
  struct Case {
    const char* name;
    std::function<void(const fs::path& at, const fs::path& outside)> make;
  };
  const Case cases[] = {
      {"fifo", [](const fs::path& at, const fs::path&) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }},
      {"link",
       [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside, at); }},
      {"dangling link",
       [](const fs::path& at, const fs::path& outside) {
         fs::create_symlink(outside.parent_path() / "missing.txt", at);
       }},
  };
  if (OnWine()) GTEST_SKIP() << "POSIX fifos and links";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FolderPair docs;
    Put(docs.internal / "n.txt", "from the internal disk");
    fs::path outside = docs.box.root / "outside.txt";
    Put(outside, "outside");
    c.make(docs.extra / "n.txt", outside);
    auto result = docs.Run("SCM\n\n");
    EXPECT_EQ(result.status, 0) << result.errors;
    ExpectFailedCopy(result, docs, "C:\\Docs\\n.txt");
    EXPECT_TRUE(fs::is_symlink(docs.extra / "n.txt") || fs::is_fifo(docs.extra / "n.txt"));
    EXPECT_EQ(ReadFile(outside), "outside");
    EXPECT_FALSE(fs::exists(docs.box.root / "missing.txt"));
  }
}

TEST(TargetName, AFileThatAppearedAtANewFilesNameWhileTheMenuWaitedIsKept) {
  FolderPair docs;
  Put(docs.internal / "n.txt", "from the internal disk");
  auto result = RunChangingAtMenu(
      docs, [&] { Put(docs.extra / "n.txt", "the user's own"); }, "CM\n\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  ExpectFailedCopy(result, docs, "C:\\Docs\\n.txt");
  EXPECT_EQ(ReadFile(docs.extra / "n.txt"), "the user's own");
}

TEST(TargetName, APartnerSwappedForAFifoOrALinkIsNotReplaced) {
  if (OnWine()) GTEST_SKIP() << "POSIX fifos and links";
  FolderPair docs;
  Put(docs.internal / "f.txt", "new f", newer);
  Put(docs.extra / "f.txt", "old f");
  Put(docs.internal / "l.txt", "new l", newer);
  Put(docs.extra / "l.txt", "old l");
  fs::path outside = docs.box.root / "outside.txt";
  Put(outside, "outside");
  auto result = RunChangingAtMenu(
      docs,
      [&] {
        fs::remove(docs.extra / "f.txt");
        ASSERT_EQ(mkfifo((docs.extra / "f.txt").c_str(), 0644), 0);
        fs::remove(docs.extra / "l.txt");
        fs::create_symlink(outside, docs.extra / "l.txt");
      },
      "CM\n\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  ExpectFailedCopy(result, docs, "C:\\Docs\\f.txt");
  ExpectFailedCopy(result, docs, "C:\\Docs\\l.txt");
  EXPECT_TRUE(fs::is_fifo(docs.extra / "f.txt"));
  EXPECT_TRUE(fs::is_symlink(docs.extra / "l.txt"));
  EXPECT_EQ(ReadFile(outside), "outside");
}

TEST(TargetName, AnUpdatedFileReplacesItsPartnerUnderThePartnersWholePath) {
  FolderPair docs;
  Put(docs.extra / "README.TXT", "new readme", newer);
  Put(docs.internal / "readme.txt", "old readme");
  Put(docs.extra / "sub" / "file.txt", "new file", newer);
  Put(docs.internal / "Sub" / "File.TXT", "old file");
  auto result = docs.Run("SMC\n\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.output.find("NB:"), std::string::npos) << result.output;
  EXPECT_EQ(Names(docs.internal), (std::vector<std::string>{"Sub", "readme.txt"}));
  EXPECT_EQ(Names(docs.internal / "Sub"), std::vector<std::string>{"File.TXT"});
  EXPECT_EQ(ReadFile(docs.internal / "readme.txt"), "new readme");
  EXPECT_EQ(ReadFile(docs.internal / "Sub" / "File.TXT"), "new file");
  // Equal from now on.
  auto again = docs.Run("S\n");
  EXPECT_TRUE(Has(again, "2 equal files in both folders,")) << again.output;
}

TEST(TargetName, SetIdAndStickyBitsAreNotCopied) {
  if (OnWine()) GTEST_SKIP() << "POSIX permission bits";
  FolderPair docs;
  Put(docs.extra / "tool", "#!/bin/sh\n");
  ASSERT_EQ(chmod((docs.extra / "tool").c_str(), 07755), 0);
  auto result = docs.Run("SMC\n\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  struct stat status {};
  ASSERT_EQ(stat((docs.internal / "tool").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0755u);
}

// ------------------------------------------- folders in another case

// The pairing takes names as a case-insensitive disk does; on a POSIX folder
// a new file's missing folder is the one there that differs only in case.
TEST(TargetFolder, ANewFileGoesIntoTheFolderThatDiffersOnlyInCase) {
  struct Case {
    const char* name;
    std::vector<std::string> targetFolders;  // made below the target's root
    fs::path source;                         // the new file, below the source's root
    fs::path landing;                        // where its copy must be
    std::vector<std::string> targetNames;    // in the target's root afterwards
    bool equalFile = false;                  // b.txt, equal, in Docs here and DOCS there
    bool link = false;                       // docs, a link to a folder outside
  };
  const Case cases[] = {
      {"beside an equal file", {"DOCS"}, "Docs/a.txt", "DOCS/a.txt", {"DOCS"}, true},
      {"in an empty folder", {"DOCS"}, "Docs/a.txt", "DOCS/a.txt", {"DOCS"}},
      {"a folder made inside it", {"DOCS"}, "Docs/Sub/a.txt", "DOCS/Sub/a.txt", {"DOCS"}},
      {"two levels in other cases", {"DOCS/sub"}, "Docs/SUB/a.txt", "DOCS/sub/a.txt", {"DOCS"}},
      // ÄRGER, ärger
      {"outside ASCII",
       {"\xc3\x84RGER"},
       "\xc3\xa4rger/a.txt",
       "\xc3\x84RGER/a.txt",
       {"\xc3\x84RGER"}},
      // A link is no folder: the copy makes its own beside it.
      {"never a link", {}, "Docs/a.txt", "Docs/a.txt", {"Docs", "docs"}, false, true},
  };
  for (const Case& c : cases) {
    if (c.link && OnWine()) continue;  // a POSIX symbolic link
    SCOPED_TRACE(c.name);
    FolderPair data("Data");
    fs::create_directories(data.extra);
    for (const std::string& folder : c.targetFolders) fs::create_directories(data.extra / folder);
    Put(data.internal / c.source, "new");
    if (c.equalFile) {
      Put(data.internal / "Docs" / "b.txt", "equal");
      Put(data.extra / "DOCS" / "b.txt", "equal");
    }
    fs::path outside = data.box.root / "outside";
    fs::create_directories(outside);
    if (c.link) fs::create_directory_symlink(outside, data.extra / "docs");
    auto result = data.Run("SCM\n\n");
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output.find("NB:"), std::string::npos) << result.output;
    EXPECT_EQ(ReadFile(data.extra / c.landing), "new");
    // No second folder in the source's case; nothing through the link.
    EXPECT_EQ(Names(data.extra), c.targetNames);
    EXPECT_TRUE(fs::is_empty(outside));
    if (c.equalFile) {
      EXPECT_EQ(Names(data.extra / "DOCS"), (std::vector<std::string>{"a.txt", "b.txt"}));
      EXPECT_TRUE(Has(result, "1 equal files in both folders,")) << result.output;
    }
  }
}

TEST(TargetFolder, OneOfSeveralFoldersThatDifferOnlyInCaseIsNeverGuessed) {
  if (OnWine()) GTEST_SKIP() << "Wine takes one of the folders itself";
  FolderPair data("Data");
  fs::create_directories(data.extra / "DOCS");
  fs::create_directories(data.extra / "docs");
  Put(data.internal / "Docs" / "a.txt", "new");
  Put(data.internal / "c.txt", "new");
  auto result = data.Run("SCM\n\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  ExpectFailedCopy(result, data, "C:\\Data\\Docs\\a.txt");
  EXPECT_EQ(LineAfter(result, "NB: C:\\Data\\Docs\\a.txt cannot be copied"),
            "Docs could be any of the folders DOCS, docs, which differ only in case");
  // The batch goes on; nothing of the refused file is written anywhere.
  EXPECT_EQ(ReadFile(data.extra / "c.txt"), "new");
  EXPECT_EQ(Names(data.extra), (std::vector<std::string>{"DOCS", "c.txt", "docs"}));
  EXPECT_TRUE(fs::is_empty(data.extra / "DOCS"));
  EXPECT_TRUE(fs::is_empty(data.extra / "docs"));
}

// ------------------------------------------------------ roots gone away

TEST(PairRoot, ARootRenamedAwayWhileTheMenuWaitedIsNotMadeAgain) {
  FolderPair docs;
  Put(docs.internal / "a.txt", "a");
  Put(docs.internal / "sub" / "b.txt", "b");
  auto result = RunChangingAtMenu(
      docs, [&] { fs::rename(docs.extra, docs.box.Drive('E') / "Docs.moved"); }, "CM\n\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  ExpectFailedCopy(result, docs, "C:\\Docs\\a.txt");
  ExpectFailedCopy(result, docs, "C:\\Docs\\sub\\b.txt");
  EXPECT_FALSE(fs::exists(docs.extra));
  EXPECT_TRUE(fs::is_empty(docs.box.Drive('E') / "Docs.moved"));
}

TEST(PairRoot, AStickUnmountedAtTheMenuGetsNoCopyOnTheInternalDisk) {
  if (OnWine()) GTEST_SKIP() << "a POSIX mount";
  if (geteuid() != 0) GTEST_SKIP() << "mounting a stick needs root";
  FolderPair docs;
  fs::path stick = docs.box.Drive('E');
  fs::remove_all(docs.extra);
  if (mount("tmpfs", stick.c_str(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
  }
  bool mounted = true;
  fs::create_directories(docs.extra);
  Put(docs.internal / "a.txt", "a");
  Put(docs.internal / "sub" / "b.txt", "b");
  auto result = RunChangingAtMenu(
      docs, [&] { mounted = umount2(stick.c_str(), MNT_DETACH) != 0; }, "CM\n\n");
  if (mounted) umount2(stick.c_str(), MNT_DETACH);
  EXPECT_EQ(result.status, 0) << result.errors;
  ASSERT_FALSE(mounted);
  for (const char* source : {"C:\\Docs\\a.txt", "C:\\Docs\\sub\\b.txt"}) {
    EXPECT_TRUE(Has(result, std::string("NB: ") + source + " cannot be copied")) << result.output;
  }
  // The empty mount point lies on the internal disk: not even the log goes there.
  EXPECT_TRUE(fs::is_empty(stick));
}

// The folders a batch holds open are let go when it is done: the stick can be
// unmounted (removed, on Windows) while the program waits.
TEST(PairRoot, AStickCanBeUnmountedOnceTheBatchIsDone) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a stick needs root";
  FolderPair docs;
  TmpfsStick stick(docs.box.Drive('E'));
  if (!stick.mounted) GTEST_SKIP() << "no tmpfs can be mounted here: " << stick.failure;
  fs::create_directories(docs.extra);
  Put(docs.internal / "sub" / "a.txt", "a");
  Put(docs.internal / "sub" / "b.txt", "b");
  int unmounted = -1;
  std::string failure;
  auto result = RunInSteps(docs.box, {"E:\\Docs"},
                           {InputStep{{}, {}, "S"}, InputStep{menuPrompt, {}, "CM\n"},
                            InputStep{"all done, press ENTER!",
                                      [&] {
                                        unmounted = umount2(stick.path.c_str(), 0);
                                        if (unmounted != 0) failure = std::strerror(errno);
                                      },
                                      "\n"}});
  stick.mounted = unmounted != 0;
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(unmounted, 0) << failure;
}

// A stick too full for a file: the copy fails at once, before anything is
// written and without a second try, and the batch goes on.
TEST(FullStick, ACopyThatCannotFitFailsAtOnceIsLoggedAndTheBatchGoesOn) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small stick needs root";
  FolderPair docs;
  TmpfsStick stick(docs.box.Drive('E'));
  if (!stick.mounted) GTEST_SKIP() << "no tmpfs can be mounted here: " << stick.failure;
  fs::create_directories(docs.extra);
  Put(docs.internal / "big.bin", 256 * 1024);
  Put(docs.internal / "small.txt", "small");
  // Each copy's attempts are its openings of the source.
  const char* strace = "/usr/bin/strace";
  const fs::path trace = docs.box.root / "trace.txt";
  const bool traced = !OnWine() && access(strace, X_OK) == 0;
  if (traced)
    docs.box.wrapper = {strace, "-f", "-qq", "-o", trace.string(), "-e", "trace=openat,openat2"};
  auto result = docs.Run("SCM\n\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  ExpectFailedCopy(result, docs, "C:\\Docs\\big.bin");
  const std::regex noRoom(R"(Not enough free space on the disk: the copy needs 256\.0 KB, )"
                          R"(the disk has \d+\.\d KB free)");
  const std::string message = LineAfter(result, "NB: C:\\Docs\\big.bin cannot be copied");
  EXPECT_TRUE(std::regex_match(message, noRoom)) << message;
  EXPECT_EQ(ReadFile(docs.extra / "small.txt"), "small");
  EXPECT_FALSE(fs::exists(docs.extra / "big.bin"));
  if (!traced) return;
  std::ifstream lines(trace);
  int attempts = 0;
  for (std::string line; std::getline(lines, line);) {
    attempts += line.find("big.bin\"") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(attempts, 1);
}

// ------------------------------------------------------------ limits

TEST(Limits, AFileSizeLimitFailsTheCopyWhichIsLoggedAndLeavesNoTemporary) {
  if (OnWine()) GTEST_SKIP() << "a POSIX resource limit";
  FolderPair docs;
  Put(docs.internal / "big.bin", 3 * 1024 * 1024);
  Put(docs.internal / "small.txt", "small");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // The program inherits the limit; this process writes nothing meanwhile.
  rlimit limited = saved;
  limited.rlim_cur = 1024 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  auto result = docs.Run("SCM\n\n");
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  EXPECT_EQ(result.status, 0) << result.errors;
  ExpectFailedCopy(result, docs, "C:\\Docs\\big.bin");
  EXPECT_EQ(Names(docs.extra), std::vector<std::string>{"small.txt"});
}

}  // namespace
}  // namespace e2e
