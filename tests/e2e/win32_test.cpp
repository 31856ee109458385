#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/screens.h"

namespace e2e {
namespace {

constexpr int64_t newer = baseTime + 3 * 86400;

std::string Question(const std::string& path) {
  return path + ": d, r, a or x? ";
}

// The SGR colour codes, foreground then background, that the sequences
// standing together at `at` leave (Wine may send the two colours apart);
// `end` is left behind the last of them. 39 and 49 are the defaults.
std::pair<int, int> ColoursOfSequences(const std::string& out, size_t at, size_t& end) {
  int fore = 39, back = 49;
  end = at;
  while (out.compare(end, 2, "\x1b[") == 0) {
    size_t close = out.find_first_not_of("0123456789;", end + 2);
    if (close == std::string::npos || out[close] != 'm') break;
    std::string parameters = out.substr(end + 2, close - end - 2);
    for (size_t from = 0; from <= parameters.size();) {
      size_t stop = parameters.find(';', from);
      if (stop == std::string::npos) stop = parameters.size();
      int code = std::stoi("0" + parameters.substr(from, stop - from));
      if (code == 0) fore = 39, back = 49;
      if ((code >= 30 && code <= 39) || (code >= 90 && code <= 97)) fore = code;
      if ((code >= 40 && code <= 49) || (code >= 100 && code <= 107)) back = code;
      from = stop + 1;
    }
    end = close + 1;
  }
  return {fore, back};
}

TEST(WineConsole, ScreenIsTitledPaintedAndWaitsForEnter) {
  if (!OnWine()) GTEST_SKIP() << "the Windows console runs under Wine only";
  Sandbox box;
  box.Drive('E');
  // N answers the subfolder question; ENTER the closing line.
  auto result = RunInTerminal(box, {"E:\\"}, {"N", "\r"});
  ASSERT_EQ(result.status, 0) << result.output;
  ASSERT_FALSE(result.timedOut);
  const std::string& out = result.output;
  size_t title = out.find("\x1b]0;  Twinfold  2011-02-17   QX\x07");
  ASSERT_NE(title, std::string::npos) << out;
  // The buffer filled at once: from the top in those colours, every cell of
  // the window blank; then the cursor home and the date line at the top.
  size_t colours = out.find("\x1b[H\x1b[", title);
  ASSERT_NE(colours, std::string::npos) << out;
  size_t sgrEnd = colours;
  // Black on white, or light red on black on a Sunday, as on a POSIX terminal.
  EXPECT_EQ(ColoursOfSequences(out, colours + 3, sgrEnd),
            TodayIsSunday() ? std::pair(91, 40) : std::pair(30, 107))
      << out.substr(colours, 24);
  size_t home = out.find("\x1b[H", sgrEnd);
  ASSERT_NE(home, std::string::npos) << out;
  size_t blanks = 0;
  for (size_t i = sgrEnd; i < home; ++i) blanks += out[i] == ' ';
  EXPECT_GE(blanks, 40u * 80u);
  EXPECT_EQ(out.compare(home + 3, 15, "Date and time: "), 0) << out.substr(home, 80);
  EXPECT_NE(out.find("if the subfolders should be included then press S: N", home),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" all done, press ENTER!", home), std::string::npos) << out;
}

TEST(WineConsole, EscTypedWithTheCopySymbolsEndsTheBatchBeforeTheFirstFile) {
  if (!OnWine()) GTEST_SKIP() << "the Windows console runs under Wine only";
  Sandbox box;
  fs::create_directories(box.Drive('E') / "Docs");
  WriteFile(box.Drive('C') / "Docs" / "a.txt", "a");
  WriteFile(box.Drive('C') / "Docs" / "sub" / "b.txt", "b");
  // The Esc waits in the console input behind the line, where the copy batch
  // looks for keys.
  auto result = RunInTerminal(box, {"E:\\Docs"}, {"S", "CM\r\x1b", "\r"});
  EXPECT_EQ(result.status, 0);
  std::string text = DrawnText(result.output);
  size_t escape = text.find("ESCAPE");
  ASSERT_NE(escape, std::string::npos) << text;
  EXPECT_NE(text.find("Press ENTER to close the program!", escape), std::string::npos) << text;
  EXPECT_EQ(text.find("all done"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(box.Drive('E') / "Docs" / "a.txt"));
  EXPECT_FALSE(fs::exists(box.Drive('E') / "Docs" / "sub"));
}

// Ctrl+C at a typed line breaks the read off with no character: the run ends
// as interrupted, with the failures so far logged, never as at end of input.
TEST(WineConsole, CtrlCAtTheMenuEndsTheRunWithTheLogWritten) {
  if (!OnWine()) GTEST_SKIP() << "the Windows console runs under Wine only";
  Sandbox box;
  fs::create_directories(box.Drive('E') / "Docs");
  WriteFile(box.Drive('C') / "Docs" / "kept.txt", "kept");
  WriteFile(box.Drive('C') / "Docs" / "other.txt", "other");
  // A file where the trash folder must go: the deletion fails.
  WriteFile(box.Trash(), "no trash here");
  auto result = RunInTerminal(box, {"E:\\Docs"}, {"S", "CR\r", "d", "x", "\x03"});
  EXPECT_FALSE(result.timedOut);
  std::string text = DrawnText(result.output);
  EXPECT_NE(text.find("NB: C:\\Docs\\kept.txt cannot be recycled: "), std::string::npos) << text;
  EXPECT_EQ(text.find("all done"), std::string::npos) << text;
  const fs::path log = box.Drive('E') / "Twinfodunprocessed.txt";
  ASSERT_TRUE(fs::exists(log)) << text;
  EXPECT_NE(ReadFile(log).find("RECYCLE: C:\\Docs\\kept.txt : "), std::string::npos);
}

TEST(WineConsole, EscAfterAFailedCopyLogsTheFailureBeforeTheRunEnds) {
  if (!OnWine()) GTEST_SKIP() << "the Windows console runs under Wine only";
  Sandbox box;
  fs::path extra = box.Drive('E') / "Docs";
  WriteFile(box.Drive('C') / "Docs" / "p" / "f.txt", "f");
  WriteFile(extra / "p", "a file where the folder must go");  // the batch waits here
  Put(box.Drive('C') / "Docs" / "g.txt", "new", newer);
  Put(extra / "g.txt", "old");
  const std::vector<KeysAfter> steps = {{"", "S"},
                                        {"Write control symbols: ", "CM\r"},
                                        {"Press ENTER to continue!", "\r\x1b"},
                                        {"Press ENTER to close the program!", "\r"}};
  auto result = RunInTerminal(box, {"E:\\Docs"}, steps, 40, 60);
  EXPECT_EQ(result.status, 0);
  std::string text = DrawnText(result.output);
  size_t escape = text.find("ESCAPE");
  ASSERT_NE(escape, std::string::npos) << text;
  // The line is wider than the window: it wraps.
  size_t logged =
      text.find("NB: look the list of files that remained not deleted or copied", escape);
  ASSERT_NE(logged, std::string::npos) << text;
  EXPECT_NE(text.find("Press ENTER to close the program!", logged), std::string::npos) << text;
  EXPECT_EQ(ReadFile(extra / "g.txt"), "old");
  auto log = FileLines(box.Drive('E') / "Twinfodunprocessed.txt");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_TRUE(log[2].starts_with("COPY C:\\Docs\\p\\f.txt : ")) << log[2];
}

TEST(Deletion, ARecycleBinThatCannotBeUsedKeepsTheFile) {
  Sandbox box;
  fs::create_directories(box.Drive('E') / "Docs");
  fs::path kept = box.Drive('C') / "Docs" / "kept.txt";
  WriteFile(kept, "kept");
  // A file where the trash folder must go.
  WriteFile(box.Trash(), "no trash here");
  auto result = e2e::Run(box, {"E:\\Docs"}, "SCR\ndX\n\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.output.find("NB: C:\\Docs\\kept.txt cannot be recycled: "), std::string::npos)
      << result.output;
  EXPECT_EQ(ReadFile(kept), "kept");
  EXPECT_EQ(ReadFile(box.Trash()), "no trash here");
}

TEST(CommandLine, AQuotedPathWithBlanksIsOneArgument) {
  Sandbox box;
  fs::create_directories(box.Drive('C') / "My Docs");
  fs::create_directories(box.Drive('E') / "My Docs");
  auto result = e2e::Run(box, {"E:\\My Docs"}, "N\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.output.find("C:\\My Docs *** E:\\My Docs"), std::string::npos) << result.output;
}

TEST(CommandLine, ANameOutsideTheCodePageArrivesWhole) {
  const std::string name =
      "\xd0\x94\xd0\xbe\xd0\xba\xd0\xb8 \xe6\x96\x87\xe6\x9b\xb8";  // Доки 文書
  FolderPair docs(name);
  fs::create_directories(docs.internal);
  fs::create_directories(docs.extra);
  auto result = docs.Run("N\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.output.find("C:\\" + name + " *** E:\\" + name), std::string::npos)
      << result.output;
}

// A listed file that became a folder while the question waited is refused at
// the moment of the deletion; the folder and what it holds stay.
TEST(Deletion, AFileSwappedForAFolderAtTheQuestionIsNotDeleted) {
  FolderPair docs;
  fs::path swapped = docs.internal / "a.txt";
  Put(swapped, "a");
  fs::create_directories(docs.extra);
  // The saved list marks the moment after the scan; each key waits for the
  // prompt that reads it.
  fs::path list = docs.box.Drive('E') / "list.txt";
  std::atomic<bool> done = false;
  std::thread swapper([&] {
    while (!done && !fs::exists(list)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (done) return;
    fs::remove(swapped);
    Put(swapped / "inside.txt", "inside");
  });
  const std::vector<KeysAfter> steps = {{"", "S"},
                                        {"Write control symbols: ", "S\r"},
                                        {"please write a name for the list file: ", "list\r"},
                                        {"Write control symbols: ", "CR\r"},
                                        {"d, r, a or x? ", "d"},
                                        {"Write control symbols: ", "X\r"},
                                        {"press ENTER!", "\r", 0, 100, true}};
  auto result = RunInTerminal(docs.box, {"E:\\Docs"}, steps, 40, 60);
  done = true;
  swapper.join();
  std::string text = DrawnText(result.output);
  EXPECT_NE(text.find("NB: C:\\Docs\\a.txt cannot be recycled: "), std::string::npos) << text;
  EXPECT_EQ(ReadFile(swapped / "inside.txt"), "inside");
  EXPECT_FALSE(fs::exists(docs.box.Trash() / "files" / "a.txt"));
}

// The shell takes a path and walks it anew. Each time it announces a move to
// the trash (its info file), the file's folder is swapped for a link to a
// folder outside the pair, so that the move it makes next goes there; then
// the folder comes back. However the race goes, a file counts as recycled
// only when it left the pair, and every other one is reported.
TEST(Deletion, ARecycleLedOutOfThePairByTheShellsOwnWalkIsReported) {
  if (!OnWine()) GTEST_SKIP() << "the Windows shell's move; the POSIX trash moves from its folder";
  FolderPair docs;
  const fs::path folder = docs.internal / "sub";
  const fs::path moved = docs.box.root / "sub.moved";
  const fs::path outside = docs.box.root / "outside";
  constexpr int count = 40;
  auto name = [](int i) { return "f" + std::to_string(i) + ".txt"; };
  for (int i = 0; i < count; ++i) {
    Put(folder / name(i), "listed");
    Put(outside / name(i), "never listed");
  }
  fs::create_directories(docs.box.Trash() / "info");
  fs::create_directories(docs.box.Trash() / "files");
  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, (docs.box.Trash() / "info").c_str(), IN_CREATE), 0);
  std::atomic<bool> done = false;
  std::thread swapper([&] {
    std::set<std::string> swapped;
    char buffer[4096] __attribute__((aligned(alignof(inotify_event))));
    while (!done) {
      pollfd ready{watch, POLLIN, 0};
      if (poll(&ready, 1, 50) <= 0) continue;
      ssize_t length = read(watch, buffer, sizeof buffer);
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        // Once a file: the retry of one that failed goes its own way.
        std::string file = event->len > 0 ? event->name : "";
        file = file.substr(0, file.find(".txt") + 4);
        if (!swapped.insert(file).second) continue;
        std::error_code ignored;
        fs::rename(folder, moved, ignored);
        fs::create_directory_symlink(outside, folder, ignored);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        fs::remove(folder, ignored);
        fs::rename(moved, folder, ignored);
      }
    }
  });
  auto result = docs.Run("SCR\na\n\n");
  done = true;
  swapper.join();
  close(watch);
  ASSERT_EQ(result.status, 0) << result.errors;
  int ledOut = 0;
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(name(i));
    const std::string path = "C:\\Docs\\sub\\" + name(i);
    const bool reported =
        result.output.find("NB: " + path + " cannot be recycled: ") != std::string::npos;
    EXPECT_EQ(reported, fs::exists(folder / name(i))) << result.output;
    ledOut += !fs::exists(outside / name(i));
  }
  if (ledOut == 0) GTEST_SKIP() << "no swap came between the shell's announcement and its move";
}

// Names outside any one code page, and names that differ in case outside
// ASCII only: each goes to its own file and no other.
TEST(Names, EveryNameIsCopiedAndDeletedAsItselfAndCasePairsAcrossUnicode) {
  FolderPair docs;
  const std::string cyrillic = "\xd0\xb0\xd0\xb1\xd0\xb2.txt";         // абв.txt
  const std::string cjk = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt";  // 日本語.txt
  const std::string wideStar = "\xef\xbc\x8a.txt";                     // ＊.txt
  Put(docs.internal / cyrillic, "cyrillic", baseTime + 40);
  Put(docs.internal / "sub" / cjk, "cjk", baseTime + 80);
  Put(docs.internal / "\xc3\x84rger.txt", "newer", newer);  // Ärger.txt
  Put(docs.extra / "\xc3\xa4rger.txt", "older");            // ärger.txt
  Put(docs.internal / "kept.txt", "kept");
  Put(docs.extra / "kept.txt", "kept");
  Put(docs.extra / wideStar, "star");
  auto result = docs.Run("SCM\nMR\nd\n\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  const std::string& out = result.output;
  EXPECT_NE(out.find(" 1) C:\\Docs\\\xc3\x84rger.txt"), std::string::npos) << out;
  EXPECT_NE(out.find(Question("E:\\Docs\\" + wideStar)), std::string::npos) << out;
  EXPECT_EQ(ReadFile(docs.extra / cyrillic), "cyrillic");
  EXPECT_EQ(Modified(docs.extra / cyrillic), baseTime + 40);
  EXPECT_EQ(ReadFile(docs.extra / "sub" / cjk), "cjk");
  // The update replaces its partner under the partner's own name.
  EXPECT_EQ(ReadFile(docs.extra / "\xc3\xa4rger.txt"), "newer");
  EXPECT_EQ(Modified(docs.extra / "\xc3\xa4rger.txt"), newer);
  EXPECT_FALSE(fs::exists(docs.extra / "\xc3\x84rger.txt") &&
               !fs::equivalent(docs.extra / "\xc3\x84rger.txt", docs.extra / "\xc3\xa4rger.txt"));
  EXPECT_FALSE(fs::exists(docs.extra / wideStar));
  EXPECT_TRUE(fs::exists(docs.box.Trash() / "files" / wideStar));
  EXPECT_EQ(ReadFile(docs.extra / "kept.txt"), "kept");
  EXPECT_EQ(ReadFile(docs.internal / "\xc3\x84rger.txt"), "newer");
}

// A path of 300 characters on either side, longer than the ordinary form of
// a Windows path takes.
TEST(Names, PathsPastTheOrdinaryLimitAreScannedCopiedAndDeleted) {
  FolderPair docs;
  fs::path deep;
  std::string deepText;
  for (char letter : std::string("abcdef")) {
    deep /= std::string(48, letter);
    deepText += "\\" + std::string(48, letter);
  }
  Put(docs.internal / deep / "new.txt", "new", baseTime + 40);
  Put(docs.internal / deep / "upd.txt", "newer", newer);
  Put(docs.extra / deep / "upd.txt", "older");
  Put(docs.extra / deep / "gone.txt", "gone");
  const std::string gone = "E:\\Docs" + deepText + "\\gone.txt";
  // Recycled where the shell can take the path, finally otherwise.
  auto result = docs.Run("SCM\nMR\nd\nM0\nd\n\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(ReadFile(docs.extra / deep / "new.txt"), "new");
  EXPECT_EQ(Modified(docs.extra / deep / "new.txt"), baseTime + 40);
  EXPECT_EQ(ReadFile(docs.extra / deep / "upd.txt"), "newer");
  EXPECT_FALSE(fs::exists(docs.extra / deep / "gone.txt"));
  const bool recycled = fs::exists(docs.box.Trash() / "files" / "gone.txt");
  EXPECT_EQ(recycled, !OnWine());
  if (OnWine()) {
    EXPECT_NE(result.output.find("NB: " + gone + " cannot be recycled: "), std::string::npos)
        << result.output;
    EXPECT_NE(ReadFile(docs.box.Drive('E') / "Twinfodunprocessed.txt").find("RECYCLE: " + gone),
              std::string::npos);
  }
}

// Lengths count as the system counts them: 85 CJK characters are 85 UTF-16
// units, though 255 bytes of UTF-8, so the path is short enough to recycle.
TEST(Names, ACjkPathShortInUtf16IsRecycled) {
  FolderPair docs("D");
  std::string folder;
  for (int i = 0; i < 85; ++i) folder += "\xe6\x96\x87";  // 文
  Put(docs.internal / folder / "f.txt", "f");
  auto result = docs.Run("SCR\nd\n\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.output.find(Question("C:\\D\\" + folder + "\\f.txt") + "D"), std::string::npos)
      << result.output;
  EXPECT_EQ(result.output.find("NB: "), std::string::npos) << result.output;
  EXPECT_FALSE(fs::exists(docs.internal / folder / "f.txt"));
  EXPECT_EQ(ReadFile(docs.box.Trash() / "files" / "f.txt"), "f");
}

// A stick or a network disk has no Recycle Bin, where the shell would delete
// for good: that is said once, before any question, and nothing is deleted
// until the final deletion is asked for.
TEST(Deletion, ADriveWithoutARecycleBinIsNamedAndNothingIsDeletedToIt) {
  if (!OnWine()) GTEST_SKIP() << "drive kinds are Windows's; the POSIX trash is the volume's";
  // The Wine prefix of the suite makes R: removable and N: a network drive.
  for (char letter : {'R', 'N'}) {
    const std::string drive = std::string(1, letter) + ":\\";
    SCOPED_TRACE(drive);
    Sandbox box;
    fs::create_directories(box.Drive('C') / "Docs");
    const fs::path docs = box.Drive(letter) / "Docs";
    Put(docs / "a.txt", "a");
    Put(docs / "b.txt", "b");
    auto result = e2e::Run(box, {drive + "Docs"}, "SMR\nM0\na\n\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::string notice = "Write control symbols: Attention, the drive " + drive +
                               " has no Recycle Bin!\n"
                               "Its files can only be deleted finally, with M0. Nothing was "
                               "deleted.\nControl symbols:\n";
    const size_t said = result.output.find(notice);
    ASSERT_NE(said, std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("has no Recycle Bin", said + notice.size()), std::string::npos);
    // The first question is that of the final deletion.
    EXPECT_GT(result.output.find(": d, r, a or x? "),
              result.output.find("Deleting from the extramemory finally"))
        << result.output;
    EXPECT_FALSE(fs::exists(docs / "a.txt"));
    EXPECT_FALSE(fs::exists(docs / "b.txt"));
    EXPECT_FALSE(fs::exists(box.Trash() / "files"));
  }
}

// A final deletion takes a read-only file, whatever the length of its path:
// the shell takes the short one, the long one is deleted without it.
TEST(Deletion, AReadOnlyFileIsDeletedFinallyOnAShortAndOnALongPath) {
  FolderPair docs;
  fs::path deep;
  for (char letter : std::string("abcdef")) deep /= std::string(48, letter);
  const fs::path shortOne = docs.extra / "short.txt";
  const fs::path longOne = docs.extra / deep / "long.txt";
  for (const fs::path& file : {shortOne, longOne}) {
    Put(file, "read only");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  auto result = docs.Run("SM0\na\n\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.output.find("NB: "), std::string::npos) << result.output;
  EXPECT_FALSE(fs::exists(shortOne));
  EXPECT_FALSE(fs::exists(longOne));
}

// A folder list saved by an editor in the ANSI code page reads as the same
// names as one saved in UTF-8.
TEST(Names, AFolderListIsReadAsUtf8OrElseInTheAnsiCodePage) {
  const struct {
    const char* what;
    std::string line;
  } cases[] = {
      {"UTF-8", "\xc3\x84rger\r\n"},
      {"code page 1252", "\xc4rger\r\n"},
  };
  for (const auto& c : cases) {
    if (!OnWine() && c.line[0] == '\xc4') continue;  // POSIX names are bytes
    Sandbox box;
    fs::create_directories(box.Drive('C') / "\xc3\x84rger");
    fs::create_directories(box.Drive('E') / "\xc3\x84rger");
    WriteFile(box.Drive('E') / "list.txt", c.line);
    auto result = e2e::Run(box, {"E:\\list.txt"}, "N\n");
    EXPECT_EQ(result.status, 0) << c.what << result.errors;
    EXPECT_NE(result.output.find("C:\\\xc3\x84rger *** E:\\\xc3\x84rger"), std::string::npos)
        << c.what << result.output;
  }
}

// Win32's ordinary form drops a trailing dot, so a. would stand for a, and
// takes con.txt for the console.
TEST(Names, ANameWithATrailingDotIsItsOwnFile) {
  FolderPair docs;
  Put(docs.internal / "a", "plain");
  Put(docs.extra / "a", "plain");
  Put(docs.extra / "a.", "dotted");
  Put(docs.internal / "b.", "copied");
  Put(docs.internal / "con.txt", "no device");
  // CM copies b. and con.txt to the stick, M0 then deletes a. there, finally.
  // The shell would take a. for a: on Windows its recycling is refused first.
  auto result = docs.Run(OnWine() ? "SCM\nMR\nd\nM0\nd\n\n" : "SCM\nM0\nd\n\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  if (OnWine()) {
    EXPECT_NE(result.output.find("NB: E:\\Docs\\a. cannot be recycled: "), std::string::npos)
        << result.output;
  }
  EXPECT_NE(result.output.find(Question("E:\\Docs\\a.") + "D"), std::string::npos) << result.output;
  EXPECT_EQ(ReadFile(docs.extra / "b."), "copied");
  EXPECT_FALSE(fs::exists(docs.extra / "b"));
  EXPECT_EQ(ReadFile(docs.extra / "con.txt"), "no device");
  EXPECT_FALSE(fs::exists(docs.extra / "a."));
  EXPECT_EQ(ReadFile(docs.internal / "a"), "plain");
  EXPECT_EQ(ReadFile(docs.extra / "a"), "plain");
}

}  // namespace
}  // namespace e2e
