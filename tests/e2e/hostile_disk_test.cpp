// Disks that change under the program between the scan and the copy or
// deletion, and targets that are no plain files: every write and deletion
// goes only where the lists say, and every refusal is a failed operation,
// reported and logged.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <regex>
#include <thread>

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

// Under Wine the link is the host's: listed as a reparse point without a tag.
TEST(SwappedAtTheMenu, AFolderMadeALinkLeadsNoDeletionOutOfTheTree) {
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

// The folder of the files to delete and a link to a folder outside swap
// places over and over while the deletion runs: each file goes from the
// folder that was checked, or not at all, never from outside.
TEST(SwappedDuringTheDeletion, AFolderAndALinkSwappedInALoopSendNoOutsideFileToTheTrash) {
  if (OnWine()) GTEST_SKIP() << "a POSIX symbolic link";
  constexpr int files = 500;
  FolderPair docs;
  fs::path folder = docs.internal / "sub";
  fs::path moved = docs.box.root / "sub.moved";
  fs::path outside = docs.box.root / "outside";
  auto name = [](int i) { return "f" + std::to_string(10000 + i) + ".txt"; };
  for (int i = 0; i < files; ++i) {
    Put(folder / name(i), "listed");
    Put(outside / name(i), "never listed");
  }
  std::atomic<bool> swapping{true};
  std::thread swapper;
  auto result =
      RunInSteps(docs.box, {"E:\\Docs"},
                 {InputStep{{}, {}, "S"}, InputStep{menuPrompt, {}, "CR\n"},
                  InputStep{"d, r, a or x? ",
                            [&] {
                              swapper = std::thread([&] {
                                while (swapping) {
                                  std::error_code ignored;
                                  fs::rename(folder, moved, ignored);
                                  fs::create_directory_symlink(outside, folder, ignored);
                                  std::this_thread::yield();
                                  fs::remove(folder, ignored);
                                  fs::rename(moved, folder, ignored);
                                  std::this_thread::sleep_for(std::chrono::microseconds(100));
                                }
                              });
                            },
                            "a"}});
  swapping = false;
  if (swapper.joinable()) swapper.join();
  if (!fs::is_directory(folder) || fs::is_symlink(folder)) {
    fs::remove(folder);
    fs::rename(moved, folder);
  }
  EXPECT_TRUE(EndedOnItsOwn(result)) << result.errors;
  int trashed = 0;
  int outsideGone = 0;
  for (int i = 0; i < files; ++i) {
    if (!fs::exists(outside / name(i)) || ReadFile(outside / name(i)) != "never listed") {
      ++outsideGone;
      continue;
    }
    fs::path inTrash = docs.box.Trash() / "files" / name(i);
    if (!fs::exists(inTrash)) {
      EXPECT_EQ(ReadFile(folder / name(i)), "listed");
      continue;
    }
    ++trashed;
    EXPECT_FALSE(fs::exists(folder / name(i)));
    EXPECT_EQ(ReadFile(inTrash), "listed");
    auto record = TrashRecord(docs.box.Trash() / "info" / (name(i) + ".trashinfo"));
    ASSERT_EQ(record.size(), 3u) << name(i);
    EXPECT_EQ(record[1], "Path=" + fs::canonical(docs.internal).string() + "/sub/" + name(i));
  }
  EXPECT_EQ(outsideGone, 0);
  // The swaps let deletions through between them.
  EXPECT_GT(trashed, 0);
}

// On Windows the folders on the path stay open from one file of a batch to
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

// ----------------------------------- names that differ only in case

// A folder of the host can hold A.txt and a.txt, and Wine lists both: each
// file pairs with its own name, and a name left over is written by no copy.
TEST(CaseTwins, EachFilePairsWithItsOwnNameAndALeftOutOneIsNeverWritten) {
  struct File {
    const char* name;
    const char* content;
    bool newer = false;
  };
  struct Case {
    const char* what;
    std::vector<File> internal, extra;
    std::string symbols;                          // typed at the menu
    std::vector<std::string> notices;             // below the comparing line
    std::vector<File> internalAfter, extraAfter;  // every file of the folder
  };
  const Case cases[] = {
      {"a newer file goes over its own name, not over its twin",
       {{"a.txt", "new a", true}},
       {{"A.txt", "twin A"}, {"a.txt", "old a"}},
       "CM\n",
       {"Names that differ only in case are left out: E:\\Docs\\A.txt"},
       {{"a.txt", "new a"}},
       {{"A.txt", "twin A"}, {"a.txt", "new a"}}},
      {"the same the other way",
       {{"A.txt", "twin A"}, {"a.txt", "old a"}},
       {{"a.txt", "new a", true}},
       "MC\n",
       {"Names that differ only in case are left out: C:\\Docs\\A.txt"},
       {{"A.txt", "twin A"}, {"a.txt", "new a"}},
       {{"a.txt", "new a"}}},
      {"two pairs of the same key, one copied each way",
       {{"A.txt", "new A", true}, {"a.txt", "old a"}},
       {{"A.txt", "old A"}, {"a.txt", "new a", true}},
       "CM\nMC\n",
       {},
       {{"A.txt", "new A"}, {"a.txt", "new a"}},
       {{"A.txt", "new A"}, {"a.txt", "new a"}}},
      {"no name the same on both sides: nothing pairs, nothing to do",
       {{"a.txt", "new a", true}},
       {{"A.txt", "twin A"}, {"a.TXT", "twin a"}},
       "",
       {"Names that differ only in case are left out: C:\\Docs\\a.txt, E:\\Docs\\A.txt, "
        "E:\\Docs\\a.TXT"},
       {{"a.txt", "new a"}},
       {{"A.txt", "twin A"}, {"a.TXT", "twin a"}}},
  };
  auto contents = [](const fs::path& folder) {
    std::vector<std::string> found;
    for (const std::string& name : Names(folder)) {
      found.push_back(name + ": " + ReadFile(folder / name));
    }
    return found;
  };
  auto expected = [](const std::vector<File>& files) {
    std::vector<std::string> found;
    for (const File& file : files) found.push_back(std::string(file.name) + ": " + file.content);
    std::sort(found.begin(), found.end());
    return found;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FolderPair docs;
    for (auto [files, folder] : {std::pair{&c.internal, docs.internal}, {&c.extra, docs.extra}}) {
      for (const File& file : *files) {
        Put(folder / file.name, file.content, file.newer ? newer : baseTime);
      }
    }
    auto result = docs.Run("S" + c.symbols + "\n");
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output.find("NB:"), std::string::npos) << result.output;
    EXPECT_EQ(Head(From(result.Lines(), "Comparing the files ..."), c.notices.size() + 2),
              Cat({{"Comparing the files ..."}, c.notices, {""}}))
        << result.output;
    // Never new, so never offered for deletion.
    EXPECT_TRUE(Has(result, "0 new files on the internal disk (C):")) << result.output;
    EXPECT_TRUE(Has(result, "0 new files in the extramemory (M):")) << result.output;
    EXPECT_EQ(contents(docs.internal), expected(c.internalAfter));
    EXPECT_EQ(contents(docs.extra), expected(c.extraAfter));
  }
}

// New on one side and copied to a folder that holds neither name: each name
// gets its own file, or its copy fails where the target takes the two names
// for one; never does one land on the other.
TEST(CaseTwins, NewFilesThatDifferOnlyInCaseNeverLandOnEachOther) {
  FolderPair docs;
  Put(docs.internal / "A.txt", "A");
  Put(docs.internal / "a.txt", "a");
  fs::create_directories(docs.extra);
  auto result = docs.Run("SCM\n\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_TRUE(Has(result, "2 new files on the internal disk (C):")) << result.output;
  for (const std::string name : {"A.txt", "a.txt"}) {
    if (fs::exists(docs.extra / name)) {
      EXPECT_EQ(ReadFile(docs.extra / name), name.substr(0, 1)) << name;
    } else {
      ExpectFailedCopy(result, docs, "C:\\Docs\\" + name);
    }
  }
  if (!OnWine()) {
    EXPECT_EQ(Names(docs.extra), (std::vector<std::string>{"A.txt", "a.txt"}));
  }
}

// Where the lookup ignores case (Wine, a share of a Linux disk), the name of
// a partner that went finds its twin.
TEST(CaseTwins, APartnerGoneAtTheMenuIsNotReplacedByItsTwin) {
  FolderPair docs;
  Put(docs.internal / "a.txt", "new a", newer);
  Put(docs.extra / "A.txt", "twin A");
  Put(docs.extra / "a.txt", "old a");
  auto result = RunChangingAtMenu(
      docs, [&] { fs::remove(docs.extra / "a.txt"); }, "CM\n\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  ExpectFailedCopy(result, docs, "C:\\Docs\\a.txt");
  EXPECT_EQ(Names(docs.extra), std::vector<std::string>{"A.txt"});
  EXPECT_EQ(ReadFile(docs.extra / "A.txt"), "twin A");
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

// Another stick at the drive's place, holding a folder of the same name:
// nothing is copied to it or deleted from it, and the log goes to neither.
TEST(PairRoot, AnotherStickInTheSamePlaceIsNeitherWrittenNorDeleted) {
  FolderPair docs;
  const fs::path first = docs.box.root / "first stick";
  const fs::path second = docs.box.root / "second stick";
  Put(docs.internal / "a.txt", "a");
  Put(docs.internal / "sub" / "b.txt", "b");
  Put(docs.extra / "old.txt", "first");
  Put(second / "Docs" / "old.txt", "second");
  auto result = RunChangingAtMenu(
      docs,
      [&] {
        fs::rename(docs.box.Drive('E'), first);
        fs::rename(second, docs.box.Drive('E'));
      },
      "CM\nM0\nd\nX\n\n");
  // The log has no place to go: the run ends there, as at a file that cannot be written.
  EXPECT_EQ(result.status, StoppedStatus()) << result.errors;
  for (const char* source : {"C:\\Docs\\a.txt", "C:\\Docs\\sub\\b.txt"}) {
    EXPECT_TRUE(Has(result, std::string("NB: ") + source + " cannot be copied")) << result.output;
  }
  // In the program's own words on both targets.
  EXPECT_TRUE(Has(result, "The folder E:\\Docs is no longer the one that was scanned"))
      << result.output;
  EXPECT_TRUE(result.output.find("NB: E:\\Docs\\old.txt cannot be recycled: ") != std::string::npos)
      << result.output;
  EXPECT_EQ(ReadFile(docs.extra / "old.txt"), "second");
  EXPECT_EQ(Names(docs.extra), (std::vector<std::string>{"old.txt"}));
  EXPECT_EQ(Names(first / "Docs"), (std::vector<std::string>{"old.txt"}));
  EXPECT_FALSE(fs::exists(docs.box.Drive('E') / logName));
  EXPECT_FALSE(fs::exists(first / logName));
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
  EXPECT_TRUE(EndedOnItsOwn(result)) << result.status << result.errors;
  ASSERT_FALSE(mounted);
  for (const char* source : {"C:\\Docs\\a.txt", "C:\\Docs\\sub\\b.txt"}) {
    EXPECT_TRUE(Has(result, std::string("NB: ") + source + " cannot be copied")) << result.output;
  }
  // The empty mount point lies on the internal disk: not even the log goes there.
  EXPECT_TRUE(fs::is_empty(stick));
}

// A place where one stick after another is mounted, as the same USB port.
struct StickPlace {
  const char* name;
  std::vector<const char*> tools;
  const char* mountNew;  // mounts a new empty stick on "$1", the folder; "$2" a work file
  const char* unmount;   // "$1" the folder
  const char* release;   // what the place kept, "$2" the work file
  // The device number stays that of the place: a tmpfs takes the first free
  // one, which a mount of another test may take in between.
  bool sameDevice;
};

// Unmounts and lets go of the place however the test ends.
struct StickAtPlace {
  StickAtPlace(const StickPlace& place, const fs::path& folder, const fs::path& work)
      : place(place), args{folder.string(), work.string()} {}
  ~StickAtPlace() {
    Shell(place.unmount, args);
    Shell(place.release, args);
  }
  bool MountNew() const { return Shell(place.mountNew, args) == 0; }
  bool Unmount() const { return Shell(place.unmount, args) == 0; }
  const StickPlace& place;
  std::vector<std::string> args;
};

// Another stick at the place of the scanned one, with a Docs folder of the
// same device and inode numbers: a copy or deletion there would land in a
// folder that was never scanned.
TEST(PairRoot, AnotherStickAtTheSamePlaceGetsNoCopyAndNoDeletion) {
  if (OnWine()) GTEST_SKIP() << "POSIX mounts";
  if (geteuid() != 0) GTEST_SKIP() << "mounting a stick needs root";
  const StickPlace places[] = {
      // exfat-fuse as root takes a block device only: one loop device holds
      // each new stick in turn.
      {"exFAT sticks through one loop device",
       {"mkfs.exfat", "mount.exfat-fuse", "losetup"},
       "[ -s \"$2\" ] || { truncate -s 8M \"$2.img\" && losetup -f --show \"$2.img\" >\"$2\"; } "
       "&& mkfs.exfat \"$(cat \"$2\")\" && mount.exfat-fuse \"$(cat \"$2\")\" \"$1\"",
       "fusermount -u \"$1\" || umount \"$1\"",
       "[ ! -s \"$2\" ] || losetup -d \"$(cat \"$2\")\"",
       true},
      {"two tmpfs at one mount point",
       {},
       "mount -t tmpfs -o size=1m stick \"$1\"",
       "umount \"$1\"",
       "true",
       false},
  };
  struct Action {
    const char* symbols;
    const char* failure;
  };
  const Action actions[] = {
      {"CM\nX\n\n", "NB: C:\\Docs\\a.txt cannot be copied"},
      {"M0\naX\n\n",
       "NB: E:\\Docs\\m.txt cannot be recycled: The folder E:\\Docs is no longer the "
       "one that was scanned"},
  };
  int tested = 0;
  for (const StickPlace& place : places) {
    bool tools = true;
    for (const char* tool : place.tools) tools = tools && Shell("command -v \"$1\"", {tool}) == 0;
    if (!tools) continue;
    for (const Action& action : actions) {
      SCOPED_TRACE(std::string(place.name) + " " + action.symbols);
      FolderPair docs;
      fs::path drive = docs.box.Drive('E');
      fs::remove_all(docs.extra);
      StickAtPlace stick(place, drive, docs.box.root / "loop");
      Put(docs.internal / "a.txt", "from the internal disk");
      ASSERT_TRUE(stick.MountNew());
      Put(docs.extra / "m.txt", "on the scanned stick");
      struct stat scanned {
      }, other{};
      ASSERT_EQ(stat(docs.extra.c_str(), &scanned), 0);
      auto result = RunChangingAtMenu(
          docs,
          [&] {
            ASSERT_TRUE(stick.Unmount());
            ASSERT_TRUE(stick.MountNew());
            Put(docs.extra / "m.txt", "on the other stick");
            ASSERT_EQ(stat(docs.extra.c_str(), &other), 0);
          },
          action.symbols);
      // Else the test proves nothing that device and inode did not.
      if (place.sameDevice) {
        ASSERT_EQ(other.st_dev, scanned.st_dev);
      }
      ASSERT_EQ(other.st_ino, scanned.st_ino);
      // The log finds no place either, so the run ends where it is written.
      EXPECT_EQ(result.status, StoppedStatus()) << result.errors;
      EXPECT_TRUE(Has(result, action.failure)) << result.output;
      EXPECT_EQ(Names(docs.extra), std::vector<std::string>{"m.txt"});
      EXPECT_TRUE(fs::exists(docs.extra / "m.txt") &&
                  ReadFile(docs.extra / "m.txt") == "on the other stick");
      // Not even the log goes onto the other stick.
      EXPECT_EQ(Names(drive), std::vector<std::string>{"Docs"});
      ++tested;
    }
  }
  if (tested == 0) GTEST_SKIP() << "no sticks can be made here";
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

// Each host path of the files is far past PATH_MAX: the copies both ways
// make and find their folders one at a time, and so does the deletion. As
// root the trees lie on tmpfs sticks, whose folders go at once, and the
// deleted file goes to the trash at the top of its stick.
TEST(Limits, FilesThreeThousandFoldersDeepAreCopiedBothWaysAndDeleted) {
  if (OnWine()) GTEST_SKIP() << "Wine's host side cannot open paths past PATH_MAX";
  constexpr int levels = 3000;
  FolderPair docs;
  std::optional<TmpfsStick> internalStick, extraStick;
  if (geteuid() == 0) {
    internalStick.emplace(docs.box.Drive('C'));
    extraStick.emplace(docs.box.Drive('E'));
    ASSERT_TRUE(internalStick->mounted && extraStick->mounted) << internalStick->failure;
    fs::create_directories(docs.internal);
    fs::create_directories(docs.extra);
  }
  int internal = open(docs.internal.c_str(), O_RDONLY | O_DIRECTORY);
  int extra = open(docs.extra.c_str(), O_RDONLY | O_DIRECTORY);
  int internalDeep = MakeChain(internal, levels, "d");
  int extraDeep = MakeChain(extra, levels, "d");
  // The extramemory's only file of another chain gets every folder made.
  int extraOther = MakeChain(extra, levels, "e");
  ASSERT_TRUE(internalDeep >= 0 && extraDeep >= 0 && extraOther >= 0);
  PutAt(internalDeep, "a.txt", "to the extramemory");
  PutAt(extraDeep, "b.txt", "to the internal disk");
  PutAt(extraDeep, "c.txt", "to the trash");
  PutAt(extraOther, "e.txt", "into new folders");
  auto result = RunInSteps(
      docs.box, {"E:\\Docs"},
      {InputStep{{}, {}, "S"}, InputStep{menuPrompt, {}, "MR\n"},
       InputStep{"b.txt: d, r, a or x? ", {}, "r"}, InputStep{"c.txt: d, r, a or x? ", {}, "d"},
       InputStep{"e.txt: d, r, a or x? ", {}, "r"}, InputStep{menuPrompt, {}, "CM\n"},
       InputStep{menuPrompt, {}, "MC\n"}, InputStep{"all done, press ENTER!", {}, "\n"}});
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.output.find("NB:"), std::string::npos);
  EXPECT_EQ(ReadAt(extraDeep, "a.txt"), "to the extramemory");
  EXPECT_EQ(ReadAt(internalDeep, "b.txt"), "to the internal disk");
  EXPECT_EQ(ReadAt(extraDeep, "c.txt"), "");
  EXPECT_EQ(ReadAt(internalDeep, "c.txt"), "");
  int internalOther = MakeChain(internal, levels, "e");
  EXPECT_EQ(ReadAt(internalOther, "e.txt"), "into new folders");
  fs::path trash =
      extraStick ? docs.box.Drive('E') / (".Trash-" + std::to_string(getuid())) : docs.box.Trash();
  fs::path trashed = trash / "files" / "c.txt";
  EXPECT_TRUE(fs::exists(trashed) && ReadFile(trashed) == "to the trash");
  if (extraStick) {
    std::string path = "Docs";
    for (int i = 0; i < levels; ++i) path += "/d";
    auto record = TrashRecord(trash / "info" / "c.txt.trashinfo");
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(record[1], "Path=" + path + "/c.txt");
  }
  for (int folder : {internalDeep, extraDeep, extraOther, internalOther}) close(folder);
  // Folders on the host's disk go one by one, which takes a while.
  if (!extraStick) {
    for (int folder : {internal, extra}) RemoveBelow(folder);
  }
  for (int folder : {internal, extra}) close(folder);
}

}  // namespace
}  // namespace e2e
