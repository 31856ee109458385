/*
 * Runs the POSIX platform layer against real files: listing, existence, folder making, copying,
 * deletion, text files, the documents folder, arguments and folder nesting. The tests share one
 * temporary sandbox whose T folder is drive T; the variables that say so must be set before the
 * first platform call, because the drive map is read once per process. Each test works in a folder
 * named after it, builds its entries with direct system calls, calls the layer with drive texts
 * and checks the outcome on the host side. Two derived fixtures mount small disks in that folder
 * and skip their tests where mounting fails.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "platform/command_line.h"
#include "platform/copy.h"
#include "platform/deletion.h"
#include "platform/documents.h"
#include "platform/drive_text.h"
#include "platform/drives_posix.h"
#include "platform/errors_posix.h"
#include "platform/files.h"
#include "platform/folder_nesting.h"
#include "platform/temporary_name.h"

namespace {

namespace fs = std::filesystem;

// One sandbox per test program: drive T: and the home, data and trash
// folders all lie in it, set before the first call of the platform layer.
// The zone is fixed three hours east of UTC, so that listed times show it.
const fs::path& Sandbox() {
  // Runs once, at the first call. The fixture's SetUp makes that call before a test's body starts,
  // so the variables are in place before the layer reads them.
  static const fs::path root = [] {
    std::string pattern = (fs::temp_directory_path() / "twinfold-platform-XXXXXX").string();
    // mkdtemp writes the name it chose over the X characters, so it needs the string's own buffer,
    // and pattern holds the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    fs::path made = pattern;
    fs::create_directories(made / "T");
    fs::create_directories(made / "home");
    setenv("TWINFOLD_DRIVE_T", (made / "T").c_str(), 1);
    setenv("HOME", (made / "home").c_str(), 1);
    // Only named, not created, so that recycling has to make the data folder itself.
    setenv("XDG_DATA_HOME", (made / "xdg" / "data").c_str(), 1);
    // A POSIX zone string counts hours west of UTC, so minus three means three hours east.
    setenv("TZ", "TWF-3", 1);
    tzset();
    return made;
  }();
  // Registered after root is built, so at exit it runs before root is destroyed and can still use
  // the path. The error code overload keeps a failed removal from throwing during exit.
  static const bool removedAtExit = std::atexit([] {
                                      std::error_code ignored;
                                      fs::remove_all(Sandbox(), ignored);
                                    }) == 0;
  (void)removedAtExit;
  return root;
}

// Must agree with the TZ value set in Sandbox.
constexpr int64_t zoneOffset = 3 * 3600;

// Gives each test a folder of its own on drive T and removes it afterwards. The drive map, the
// trash and the copies that wait for their names belong to the whole process and carry over from
// one test to the next.
class PosixPlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    host = Sandbox() / "T" / name;
    fs::create_directories(host);
  }
  void TearDown() override { fs::remove_all(host); }

  // The drive text of a name in this test's folder.
  std::string Text(const std::string& relative = "") const {
    // Text("a\\b") in a test named X gives T:\X\a\b, and Text() gives T:\X without a trailing
    // backslash. Parts are joined by backslashes, since a drive text is wanted.
    return relative.empty() ? "T:\\" + name : "T:\\" + name + "\\" + relative;
  }
  // A file below the test's folder as a copy or deletion names it.
  TreePath File(const std::string& relative) const {
    // The root's identity is taken anew at each call, so it matches the folder as it stands then.
    // The relative path begins with the backslash that separates it from the root.
    return TreePath{
        .root = Text(), .rootIdentity = IdentifyFolder(Text()), .relPath = "\\" + relative};
  }

  std::string name;
  fs::path host;
};

void Write(const fs::path& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes can be read back as soon
  // as this returns. An existing file is emptied first.
  std::ofstream(path, std::ios::binary) << bytes;
}

// A missing file reads as an empty string, so comparing the result with a text that is not empty
// also proves that the file exists.
std::string Read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void SetModified(const fs::path& path, int64_t seconds, long nanoseconds = 0) {
  // The first element is the access time and the second the modification time; both get the same
  // value.
  struct timespec times[2] = {{static_cast<time_t>(seconds), nanoseconds},
                              {static_cast<time_t>(seconds), nanoseconds}};
  // ASSERT_EQ needs a function that returns void, and it leaves only this helper: the calling test
  // goes on after a failure here.
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

struct stat StatusOf(const fs::path& path) {
  // Zeroed, so that after a failed stat the caller compares against zeros and not against leftover
  // memory. Links are followed.
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status;
}

// The message of the last Copy that failed.
std::string copyFailure;

// A copy as a batch makes it, on its device and named: one that waits is
// flushed and named at once.
bool Copy(const TreePath& source, const TreePath& target, CopyTarget kind,
          const CopyProgress& progress = {}) {
  CopyOutcome outcome = CopyFileFailSafe(source, target, kind, progress);
  if (outcome.result == CopyResult::Waiting) {
    // The tests that use this helper make one copy at a time, so an entry given back here is the
    // copy just made.
    std::vector<UnnamedCopy> unnamed = NameWaitingCopies();
    if (!unnamed.empty()) {
      copyFailure = unnamed.front().message;
      return false;
    }
    outcome.result = CopyResult::Copied;
  }
  // Only a finished copy is flushed; any other result passes on its own status. The message is
  // stored either way, so a test can print it after an unexpected failure.
  Status done = outcome.result == CopyResult::Copied ? FlushCopies() : outcome.status;
  copyFailure = done.message();
  return done.ok();
}

std::map<std::string, FolderEntry> Listing(const std::string& folder) {
  std::vector<FolderEntry> entries;
  EXPECT_TRUE(ListFolderEntries(folder, entries).ok()) << folder;
  std::map<std::string, FolderEntry> byName;
  for (const FolderEntry& entry : entries) byName[entry.name] = entry;
  // Fewer names in the map than entries in the list would mean that the listing gave a name twice.
  EXPECT_EQ(byName.size(), entries.size());
  return byName;
}

// Leaves out "." and ".." but shows names with a leading dot, so a temporary file left behind
// makes a comparison fail. The names are sorted by their bytes because a directory iterator
// promises no order: DOCS comes before docs.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

bool SameTime(const CivilTime& a, const CivilTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second;
}

// Each kind of entry gets the attributes of the entry itself. The links lead to a file, to a
// folder and to nothing, yet all three are to be listed as system entries, which keeps a scan from
// following them.
TEST_F(PosixPlatform, ListingMarksDotFilesHiddenAndLinksAndFifosSystem) {
  Write(host / "plain.txt", "12345");
  Write(host / ".hidden", "x");
  fs::create_directory(host / "sub");
  fs::create_directory(host / ".dotfolder");
  ASSERT_EQ(mkfifo((host / "pipe").c_str(), 0600), 0);
  fs::create_symlink("plain.txt", host / "filelink");
  fs::create_symlink("sub", host / "folderlink");
  fs::create_symlink("missing", host / "dangling");

  std::map<std::string, FolderEntry> entries = Listing(Text());
  // The dot folder is expected without the hidden bit: EntryOf returns for a folder before it
  // looks at the first character of the name.
  const std::map<std::string, uint32_t> expected = {
      {".", attributeDirectory},
      {"..", attributeDirectory},
      {"plain.txt", 0},
      {".hidden", attributeHidden},
      {"sub", attributeDirectory},
      {".dotfolder", attributeDirectory},
      {"pipe", attributeSystem},
      {"filelink", attributeSystem},
      {"folderlink", attributeSystem},
      {"dangling", attributeSystem},
  };
  ASSERT_EQ(entries.size(), expected.size());
  for (const auto& [entryName, attributes] : expected) {
    // The index operator adds an empty entry for a missing name, and its attributes of 0 would
    // pass for plain.txt. The size of 5 checked below rules that out.
    EXPECT_EQ(entries[entryName].attributes, attributes) << entryName;
  }
  EXPECT_EQ(entries["plain.txt"].size, 5u);
}

TEST_F(PosixPlatform, ListingGivesLocalTimesInTwoSecondSteps) {
  struct Case {
    int64_t seconds;
    long nanoseconds;
    CivilTime local;
  };
  // The first case would end at 32 seconds if the nanoseconds were rounded up instead of dropped.
  // The last is 23:00:01 on 31 December 1979 in UTC; three hours later it is 02:00:01 on 1 January
  // 1980, cut down to 02:00:00.
  const Case cases[] = {
      {1215949531, 999999999, {2008, 7, 13, 14, 45, 30}},  // odd second, cut down
      {1215949530, 0, {2008, 7, 13, 14, 45, 30}},
      {-315619200, 0, {1960, 1, 1, 3, 0, 0}},  // before 1980
      {4417977600, 0, {2110, 1, 1, 3, 0, 0}},  // after 2107
      {315529201, 0, {1980, 1, 1, 2, 0, 0}},   // UTC still in 1979
  };
  // All files are made and dated before the single listing, since writing a file sets its time
  // anew.
  for (size_t i = 0; i < std::size(cases); ++i) {
    fs::path file = host / ("file" + std::to_string(i));
    Write(file, "");
    SetModified(file, cases[i].seconds, cases[i].nanoseconds);
  }
  std::map<std::string, FolderEntry> entries = Listing(Text());
  for (size_t i = 0; i < std::size(cases); ++i) {
    const CivilTime& got = entries["file" + std::to_string(i)].lastWrite;
    EXPECT_TRUE(SameTime(got, cases[i].local))
        << i << ": " << got.year << "-" << got.month << "-" << got.day << " " << got.hour << ":"
        << got.minute << ":" << got.second;
    // Checks the same time a second way, computed from the seconds and the zone's offset, so that
    // the literals above and the conversion functions must agree.
    EXPECT_TRUE(
        SameTime(got, InTwoSecondSteps(CivilTimeFromSeconds(cases[i].seconds + zoneOffset))));
  }
}

TEST_F(PosixPlatform, ListingGivesTheFullLengthBeyondFourGiB) {
  // 5,368,709,120 bytes. A length held in 32 bits would come out as 1 GiB, the remainder after 4
  // GiB.
  constexpr uint64_t fiveGiB = uint64_t{5} << 30;
  int file = open((host / "sparse.bin").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(file, 0);
  // Sets the length without writing data, so the file takes hardly any room where the file system
  // supports holes.
  ASSERT_EQ(ftruncate(file, static_cast<off_t>(fiveGiB)), 0);
  close(file);
  EXPECT_EQ(Listing(Text())["sparse.bin"].size, fiveGiB);
}

TEST_F(PosixPlatform, ListingFailsWithNothingForWhatCannotBeListed) {
  Write(host / "file.txt", "x");
  // Starts with one entry, so that the first failure shows the list being emptied and not merely
  // left empty.
  std::vector<FolderEntry> entries = {FolderEntry{}};
  // A missing folder, a file, a letter without a folder and a network path. Q stays unmapped only
  // while the environment does not set TWINFOLD_DRIVE_Q.
  for (const std::string& folder :
       {Text("missing"), Text("file.txt"), std::string("Q:\\"), std::string("\\\\server\\share")}) {
    Status listed = ListFolderEntries(folder, entries);
    EXPECT_FALSE(listed.ok()) << folder;
    EXPECT_FALSE(listed.message().empty()) << folder;
    EXPECT_TRUE(entries.empty()) << folder;
  }
  // A drive root with the scanner's doubled backslash lists like the root.
  EXPECT_EQ(Listing("T:\\\\" + name).count("file.txt"), 1u);
}

TEST_F(PosixPlatform, ExistenceTellsFilesFromFolders) {
  Write(host / "file.txt", "x");
  fs::create_directory(host / "sub");
  fs::create_symlink("sub", host / "folderlink");
  fs::create_symlink("missing", host / "dangling");
  EXPECT_TRUE(IsExistingFile(Text("file.txt")));
  EXPECT_FALSE(IsExistingFile(Text("sub")));
  EXPECT_FALSE(IsExistingFile(Text("missing")));
  // The trailing backslash asks for a folder, and a file does not answer to it.
  EXPECT_FALSE(IsExistingFile(Text("file.txt\\")));
  // IsExistingFile examines the link itself and says no only when it leads to a folder. A link to
  // nothing still occupies its name, so it counts as a file.
  EXPECT_TRUE(IsExistingFile(Text("dangling")));
  EXPECT_TRUE(IsExistingFolder(Text("sub")));
  EXPECT_TRUE(IsExistingFolder(Text("sub\\")));
  // Here the link is followed, unlike in a listing, where the same link is a system entry and no
  // folder.
  EXPECT_TRUE(IsExistingFolder(Text("folderlink")));
  EXPECT_TRUE(IsExistingFolder("T:\\"));
  EXPECT_TRUE(IsExistingFolder("T:"));
  EXPECT_FALSE(IsExistingFolder(Text("file.txt")));
  EXPECT_FALSE(IsExistingFolder("Q:\\"));
  // An absolute host path is accepted where a drive text is expected.
  EXPECT_TRUE(IsExistingFolder(host.string()));
}

TEST_F(PosixPlatform, CreateFolderPathMakesEveryMissingFolder) {
  EXPECT_TRUE(CreateFolderPath(Text("a\\b\\c")).ok());
  EXPECT_TRUE(fs::is_directory(host / "a" / "b" / "c"));
  // Making a path that already exists succeeds: mkdir's EEXIST is not counted as a failure, and
  // the folder is found at the end.
  EXPECT_TRUE(CreateFolderPath(Text("a\\b\\c\\")).ok());
  EXPECT_TRUE(CreateFolderPath(Text("a\\d\\")).ok());
  EXPECT_TRUE(fs::is_directory(host / "a" / "d"));
}

TEST_F(PosixPlatform, CreateFolderPathFailsWhereAFileStands) {
  Write(host / "file", "keep");
  // mkdir on the file itself gives EEXIST, which is passed over; the two levels below it give
  // ENOTDIR, and the last such error is reported.
  EXPECT_EQ(CreateFolderPath(Text("file\\sub\\deeper")).message(), "Not a directory");
  // EEXIST is the only error met and is not recorded, so the text comes from the fallback that
  // CreateFolderPath uses when it has no other error to report.
  EXPECT_EQ(CreateFolderPath(Text("file")).message(), "File exists");
  EXPECT_EQ(Read(host / "file"), "keep");
  // The letter has no folder, so the call fails with ENOENT before any mkdir.
  EXPECT_EQ(CreateFolderPath("Q:\\new").message(), "No such file or directory");
}

TEST_F(PosixPlatform, CopyKeepsContentsPermissionBitsAndLastWriteTime) {
  std::string contents(3 * 1024 * 1024 + 17, '\0');
  // The pattern repeats after 251 bytes, a length that no power of two is a multiple of, so a
  // block that is lost, doubled or misplaced in the copy changes the contents. The 17 extra bytes
  // leave a last block that is not full.
  for (size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<char>(i * 7 % 251);
  Write(host / "source.bin", contents);
  // Set by chmod, which the umask does not touch. 0751 is a mode that a newly created file would
  // hardly have by default, so finding it on the copy shows that it was carried over.
  ASSERT_EQ(chmod((host / "source.bin").c_str(), 0751), 0);
  SetModified(host / "source.bin", 1215949531, 123456789);
  fs::create_directory(host / "to");

  ASSERT_TRUE(Copy(File("source.bin"), File("to\\copy.bin"), CopyTarget::New)) << copyFailure;
  EXPECT_EQ(Read(host / "to" / "copy.bin"), contents);
  struct stat copy = StatusOf(host / "to" / "copy.bin");
  // The mask removes the file type and keeps the permission and special bits.
  EXPECT_EQ(copy.st_mode & 07777, 0751u);
  EXPECT_EQ(copy.st_mtim.tv_sec, 1215949531);
  EXPECT_EQ(copy.st_mtim.tv_nsec, 123456789);
  // The copy is the only entry, so no temporary file stayed beside it.
  EXPECT_EQ(Names(host / "to"), std::vector<std::string>{"copy.bin"});
}

TEST_F(PosixPlatform, CopyReportsItsProgressUpToTheWholeLengthAndRemovesALeftover) {
  // Long enough for the progress to be reported at least twice, with five bytes left over from
  // whole megabytes.
  const size_t size = 20 * 1024 * 1024 + 5;
  Write(host / "source.bin", std::string(size, 's'));
  // What a killed copy of the same file left beside its target, and a file
  // of the user's that only looks like one.
  Write(host / TemporaryName("copy.bin"), "leftover");
  Write(host / ".twinfold-copy.bin", "the user's own");
  std::vector<std::pair<uint64_t, uint64_t>> calls;
  ASSERT_TRUE(Copy(File("source.bin"), File("copy.bin"), CopyTarget::New,
                   [&](uint64_t copied, uint64_t total) { calls.emplace_back(copied, total); }))
      << copyFailure;
  ASSERT_GE(calls.size(), 2u);
  // Each call must give the same total and a higher count than the one before, so that a display
  // never runs backwards or stands still.
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].second, size);
    if (i > 0) {
      EXPECT_GT(calls[i].first, calls[i - 1].first);
    }
  }
  EXPECT_EQ(calls.back().first, size);
  // The leftover is gone, while the user's file, whose name differs from what TemporaryName gives,
  // is still there.
  EXPECT_EQ(Names(host),
            (std::vector<std::string>{".twinfold-copy.bin", "copy.bin", "source.bin"}));
  EXPECT_EQ(Read(host / ".twinfold-copy.bin"), "the user's own");
}

// Puts a folder or a link where the copy wants its temporary file. The copy has to fail rather
// than remove an entry that it cannot have made itself.
TEST_F(PosixPlatform, ALeftoverThatIsNoRegularFileStays) {
  Write(host / "source.txt", "new");
  Write(host / "partner.txt", "old");
  Write(host / "other.txt", "old");
  fs::create_directory(host / TemporaryName("partner.txt"));
  fs::create_symlink("partner.txt", host / TemporaryName("other.txt"));
  fs::create_symlink("partner.txt", host / TemporaryName("new.txt"));
  for (const char* target : {"partner.txt", "other.txt"}) {
    EXPECT_FALSE(Copy(File("source.txt"), File(target), CopyTarget::Partner));
    // The link at the temporary name of other.txt leads to partner.txt, so a copy written through
    // it would show up in partner.txt, which is read once more at the end.
    EXPECT_EQ(Read(host / target), "old");
  }
  EXPECT_TRUE(fs::is_directory(host / TemporaryName("partner.txt")));
  EXPECT_TRUE(fs::is_symlink(host / TemporaryName("other.txt")));
  // A new file takes no temporary name on a local disk, which holds it unnamed.
  Copy(File("source.txt"), File("new.txt"), CopyTarget::New);
  // The result of that copy is not checked, only that the link at the temporary name is still
  // there.
  EXPECT_TRUE(fs::is_symlink(host / TemporaryName("new.txt")));
  EXPECT_EQ(Read(host / "partner.txt"), "old");
}

TEST_F(PosixPlatform, CopyReplacesAnExistingTarget) {
  Write(host / "new.txt", "new contents");
  // Longer than the new contents, so that writing over the old file without shortening it would
  // leave a visible tail.
  Write(host / "old.txt", "old contents, longer than the new ones");
  ASSERT_EQ(chmod((host / "new.txt").c_str(), 0600), 0);
  ASSERT_EQ(chmod((host / "old.txt").c_str(), 0644), 0);
  SetModified(host / "new.txt", 1500000000);

  ASSERT_TRUE(Copy(File("new.txt"), File("old.txt"), CopyTarget::Partner)) << copyFailure;
  EXPECT_EQ(Read(host / "old.txt"), "new contents");
  // The old file had 0644, so 0600 can only have come from the source.
  EXPECT_EQ(StatusOf(host / "old.txt").st_mode & 07777, 0600u);
  EXPECT_EQ(StatusOf(host / "old.txt").st_mtim.tv_sec, 1500000000);
  EXPECT_EQ(Names(host), (std::vector<std::string>{"new.txt", "old.txt"}));
}

TEST_F(PosixPlatform, CopyOntoAFolderFailsAndLeavesNoTemporaryFile) {
  Write(host / "source.txt", "data");
  // The folder at the target's name is not empty, and its inner folder must survive the failed
  // copy.
  fs::create_directories(host / "target.txt" / "inside");
  EXPECT_FALSE(Copy(File("source.txt"), File("target.txt"), CopyTarget::Partner));
  EXPECT_EQ(copyFailure, "Is a directory");
  EXPECT_TRUE(fs::is_directory(host / "target.txt" / "inside"));
  EXPECT_EQ(Names(host), (std::vector<std::string>{"source.txt", "target.txt"}));
}

TEST_F(PosixPlatform, CopyOfAVanishedSourceFailsAndKeepsTheTarget) {
  Write(host / "target.txt", "still here");
  // The missing source has to be noticed before the target is touched, and no temporary file may
  // remain.
  EXPECT_FALSE(Copy(File("gone.txt"), File("target.txt"), CopyTarget::Partner));
  EXPECT_EQ(copyFailure, "No such file or directory");
  EXPECT_EQ(Read(host / "target.txt"), "still here");
  EXPECT_EQ(Names(host), std::vector<std::string>{"target.txt"});
}

TEST_F(PosixPlatform, CopyFailsWhereTheTargetFolderIsMissingOrAFileOrAFolderIsTheSource) {
  Write(host / "source.txt", "data");
  Write(host / "file", "x");
  fs::create_directory(host / "folder");
  // A copy does not make its target's folder, which is the task of CreateTargetFolders. The four
  // cases are a missing folder, a file in the folder's place, a folder as the source and a root on
  // a letter without a folder.
  EXPECT_FALSE(Copy(File("source.txt"), File("missing\\copy.txt"), CopyTarget::New));
  EXPECT_FALSE(Copy(File("source.txt"), File("file\\copy.txt"), CopyTarget::New));
  EXPECT_FALSE(Copy(File("folder"), File("copy.txt"), CopyTarget::New));
  EXPECT_FALSE(Copy(File("source.txt"),
                    TreePath{.root = "Q:", .rootIdentity = {}, .relPath = "\\copy.txt"},
                    CopyTarget::New));
  // The three entries made above and nothing else: neither the missing folder nor a partial copy
  // has appeared.
  EXPECT_EQ(Names(host), (std::vector<std::string>{"file", "folder", "source.txt"}));
  EXPECT_TRUE(fs::is_empty(host / "folder"));
}

TEST_F(PosixPlatform, ANewFileNeverReplacesAnEntryAndLeavesNoTemporary) {
  // Below one chunk the rename alone refuses the name; above it a look first.
  Write(host / "small.bin", std::string(100, 's'));
  // One byte more than 8 MiB, just past the chunk size, so that both ways of refusing the name are
  // run.
  Write(host / "large.bin", std::string((size_t{8} << 20) + 1, 'l'));
  Write(host / "there.txt", "kept");
  fs::create_directory(host / "folder");
  fs::create_symlink("there.txt", host / "link");
  for (const char* source : {"small.bin", "large.bin"}) {
    // Two sources and three kinds of occupied name give six copies, and each must fail with the
    // same message.
    for (const char* target : {"there.txt", "folder", "link"}) {
      SCOPED_TRACE(std::string(source) + " onto " + target);
      EXPECT_FALSE(Copy(File(source), File(target), CopyTarget::New));
      EXPECT_EQ(copyFailure, "File exists");
    }
  }
  EXPECT_EQ(Read(host / "there.txt"), "kept");
  EXPECT_TRUE(fs::is_empty(host / "folder"));
  // The link has been neither replaced nor followed; there.txt, which it leads to, was checked
  // above.
  EXPECT_TRUE(fs::is_symlink(host / "link"));
  EXPECT_EQ(Names(host),
            (std::vector<std::string>{"folder", "large.bin", "link", "small.bin", "there.txt"}));
}

TEST_F(PosixPlatform, ACopyLandsInItsOwnTargetFolderWhateverFoldersWereMadeBefore) {
  Write(host / "source.txt", "data");
  // Making the folders for one file must not steer the next copy: the copy to other comes between
  // this call and the copy to made\deeper, and each must land where its own path says.
  ASSERT_TRUE(CreateTargetFolders(File("made\\deeper\\first.txt")).ok());
  EXPECT_TRUE(fs::is_directory(host / "made" / "deeper"));
  fs::create_directory(host / "other");
  ASSERT_TRUE(Copy(File("source.txt"), File("other\\second.txt"), CopyTarget::New)) << copyFailure;
  ASSERT_TRUE(CreateTargetFolders(File("made\\deeper\\first.txt")).ok());
  ASSERT_TRUE(Copy(File("source.txt"), File("made\\deeper\\first.txt"), CopyTarget::New))
      << copyFailure;
  EXPECT_EQ(Names(host / "other"), std::vector<std::string>{"second.txt"});
  EXPECT_EQ(Names(host / "made" / "deeper"), std::vector<std::string>{"first.txt"});
}

TEST_F(PosixPlatform, ANewFilesFolderInAnotherCaseIsTakenWhileItIsTheOnlyOne) {
  // The test spells the folder Docs, a case that neither DOCS nor docs has. The sandbox must be on
  // a file system that tells case apart, or the two could not stand side by side.
  fs::create_directory(host / "DOCS");
  Write(host / "source.txt", "data");
  // Past the clock tick in which the folder was made, so that the listing
  // that finds it is kept for the copies after it.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  auto copy = [&](const std::string& name) {
    return CreateTargetFolders(File("Docs\\" + name)).ok() &&
           Copy(File("source.txt"), File("Docs\\" + name), CopyTarget::New);
  };
  EXPECT_TRUE(copy("a.txt")) << copyFailure;
  EXPECT_TRUE(copy("b.txt")) << copyFailure;
  // A second match appears after the first copies succeeded, so a listing kept from them no longer
  // holds and must be read again.
  fs::create_directory(host / "docs");
  const std::string ambiguous =
      "Docs could be any of the folders DOCS, docs, which differ only in case";
  // Making the folders succeeds even now; the ambiguity is reported by the copy.
  ASSERT_TRUE(CreateTargetFolders(File("Docs\\c.txt")).ok());
  // The second attempt shows that the refusal is stable and that the first one left nothing behind
  // that settles the choice.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(Copy(File("source.txt"), File("Docs\\c.txt"), CopyTarget::New));
    EXPECT_EQ(copyFailure, ambiguous);
  }
  EXPECT_EQ(Names(host / "DOCS"), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_TRUE(fs::is_empty(host / "docs"));
  // With DOCS gone, docs is the only match again and the next copy goes there.
  fs::remove_all(host / "DOCS");
  EXPECT_TRUE(copy("d.txt")) << copyFailure;
  // No folder spelled Docs was made along the way.
  EXPECT_EQ(Names(host), (std::vector<std::string>{"docs", "source.txt"}));
  EXPECT_EQ(Names(host / "docs"), std::vector<std::string>{"d.txt"});
}

// A disk of 64 KiB mounted in the test's folder, so that a write fails for
// real when it is full. Mounting needs root; without it the test is skipped.
class FullDisk : public PosixPlatform {
 protected:
  void SetUp() override {
    // The base fixture goes first, because it makes the folder that holds the mount point.
    PosixPlatform::SetUp();
    disk = host / "small";
    fs::create_directory(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
      // Leaves SetUp with mounted still false. The test's body is then not run, but TearDown is,
      // and it must not unmount what was never mounted.
      GTEST_SKIP() << "a tmpfs cannot be mounted here (" << std::strerror(errno)
                   << "); the full disk needs root";
    }
    mounted = true;
  }
  void TearDown() override {
    // Comes before the base TearDown, since a mount point in use cannot be removed. MNT_DETACH
    // takes the disk out of the tree even while a handle on it is still open.
    if (mounted) umount2(disk.c_str(), MNT_DETACH);
    PosixPlatform::TearDown();
  }

  fs::path disk;
  bool mounted = false;
};

// More than the disk holds.
constexpr size_t overflowingSize = 256 * 1024;

TEST_F(FullDisk, ACopyThatCannotFitFailsForGoodBeforeWritingAndKeepsTheTarget) {
  Write(host / "source.bin", std::string(overflowingSize, 'x'));
  Write(disk / "target.bin", "old contents");
  // Both kinds are tried on the same disk: as a replacement the old contents must stay, and as a
  // new file no entry may appear.
  for (CopyTarget kind : {CopyTarget::Partner, CopyTarget::New}) {
    const std::string target = kind == CopyTarget::Partner ? "small\\target.bin" : "small\\new.bin";
    // Called directly and not through Copy, which reduces the outcome to true or false: these
    // tests tell a failure for good from the other results.
    CopyOutcome outcome = CopyFileFailSafe(File("source.bin"), File(target), kind);
    EXPECT_EQ(outcome.result, CopyResult::FailedForGood);
    EXPECT_TRUE(outcome.status.message().starts_with(
        "Not enough free space on the disk: the copy needs 25"))
        << outcome.status.message();
    EXPECT_EQ(Read(disk / "target.bin"), "old contents");
    EXPECT_EQ(Names(disk), std::vector<std::string>{"target.bin"});
  }
  // The refused copies must not leave anything behind that makes the batch's flush fail.
  EXPECT_TRUE(FlushCopies().ok());
}

TEST_F(FullDisk, ACopyThatTheDiskTurnsOutTooFullForFailsForGoodAndLeavesNoTemporary) {
  // The room is asked once a batch and counted down: what another program
  // writes meanwhile is met only by the write.
  Write(host / "small.txt", "small");
  Write(host / "source.bin", std::string(32 * 1024, 'x'));
  // This first copy makes the layer ask for the free room. The filler below is written past the
  // layer, so the remembered figure becomes too high.
  ASSERT_EQ(CopyFileFailSafe(File("small.txt"), File("small\\first.txt"), CopyTarget::New).result,
            CopyResult::Copied);
  struct statvfs room {};
  ASSERT_EQ(statvfs(disk.c_str(), &room), 0);
  // Leaves a single block free. With blocks of 4 KiB the disk has 16; if first.txt takes one, the
  // filler takes 14 and one remains, too little for the 32 KiB that follow.
  Write(disk / "filler", std::string((room.f_bavail - 1) * room.f_frsize, 'f'));
  CopyOutcome outcome =
      CopyFileFailSafe(File("source.bin"), File("small\\second.bin"), CopyTarget::New);
  EXPECT_EQ(outcome.result, CopyResult::FailedForGood);
  EXPECT_EQ(outcome.status.message(), "No space left on device");
  EXPECT_EQ(Names(disk), (std::vector<std::string>{"filler", "first.txt"}));
  EXPECT_TRUE(FlushCopies().ok());
}

TEST_F(FullDisk, ANewTextFileThatCannotBeWrittenWholeIsRemovedAnAppendKeepsTheFile) {
  // 4,096 lines of 62 letters, each with CR LF, make 64 bytes a line and 262,144 bytes in all,
  // four times what the disk holds.
  std::vector<std::string> lines(overflowingSize / 64, std::string(62, 'l'));
  EXPECT_EQ(WriteTextFile(Text("small\\list.txt"), lines, WriteMode::Create).message(),
            "No space left on device");
  // WriteTextFile removes a file that it created itself once the writing fails.
  EXPECT_FALSE(fs::exists(disk / "list.txt"));

  Write(disk / "log.txt", "kept\r\n");
  EXPECT_FALSE(WriteTextFile(Text("small\\log.txt"), lines, WriteMode::Append).ok());
  // Only the first six bytes are compared, because lines appended before the disk was full may
  // remain after them.
  EXPECT_EQ(Read(disk / "log.txt").substr(0, 6), "kept\r\n");
}

// A small ext4 disk mounted in the test's folder from an image: a local disk
// file system, where copies wait to be flushed in groups, whatever the
// sandbox's own disk is. Mounting needs root and mkfs.ext4.
class LocalDisk : public PosixPlatform {
 protected:
  void SetUp() override {
    PosixPlatform::SetUp();
    disk = host / "local";
    fs::create_directory(disk);
    const std::string image = (host / "local.img").string();
    // The steps are chained, so the first one that fails stops the rest and skips the test. The
    // image is a plain file of 8 MiB, which mkfs.ext4 accepts because of -F; no blocks are
    // reserved for root and there is no journal, so nearly all the room is for the tests. The
    // quotes keep paths with blanks whole.
    const std::string make =
        "truncate -s 8M '" + image + "' && mkfs.ext4 -q -F -m 0 -O ^has_journal '" + image +
        "' && mount -o loop '" + image + "' '" + disk.string() + "' 2>/dev/null";
    // The user is checked first, so without root no shell command is run.
    if (geteuid() != 0 || std::system(make.c_str()) != 0) {
      GTEST_SKIP() << "an ext4 image cannot be mounted here; it needs root and mkfs.ext4";
    }
    mounted = true;
  }
  void TearDown() override {
    // Copies still waiting, as after a test that stopped early, are given up before their disk
    // goes away and before the next test names its own.
    DropWaitingCopies();
    if (mounted) umount2(disk.c_str(), MNT_DETACH);
    PosixPlatform::TearDown();
  }

  fs::path disk;
  bool mounted = false;
};

TEST_F(LocalDisk, CopiesWaitUnnamedAndAreNamedInOrderOneWhoseNameWasTakenIsGivenBack) {
  Write(host / "source.txt", "new contents");
  SetModified(host / "source.txt", 1500000000);
  Write(disk / "partner.txt", "old");
  const struct {
    const char* target;
    CopyTarget kind;
  } copies[] = {{"local\\a.txt", CopyTarget::New},
                {"local\\b.txt", CopyTarget::New},
                {"local\\partner.txt", CopyTarget::Partner}};
  for (const auto& copy : copies) {
    // Every copy has to come back as Waiting, or the checks that follow would not look at waiting
    // copies at all.
    CopyOutcome outcome = CopyFileFailSafe(File("source.txt"), File(copy.target), copy.kind);
    ASSERT_EQ(outcome.result, CopyResult::Waiting) << outcome.status.message();
  }
  // Nothing has a name or new contents yet; new files leave no entry at all.
  EXPECT_EQ(Names(disk),
            (std::vector<std::string>{TemporaryName("partner.txt"), "lost+found", "partner.txt"}));
  // The partner's new version lies in the temporary file listed above, so the old contents can
  // still be read.
  EXPECT_EQ(Read(disk / "partner.txt"), "old");
  EXPECT_FALSE(WaitingCopiesAreMany());
  // Takes the name of the second copy while it waits, written directly and not through the layer.
  Write(disk / "b.txt", "came meanwhile");
  std::vector<UnnamedCopy> unnamed = NameWaitingCopies();
  ASSERT_EQ(unnamed.size(), 1u);
  // Places count from zero in the order in which the copies were made: a.txt is 0, b.txt is 1 and
  // partner.txt is 2.
  EXPECT_EQ(unnamed[0].place, 1u);
  EXPECT_EQ(unnamed[0].message, "File exists");
  EXPECT_TRUE(FlushCopies().ok());
  // The failure in the middle did not keep the copies before and after it from getting their
  // names, and the temporary file of the partner is gone.
  EXPECT_EQ(Names(disk), (std::vector<std::string>{"a.txt", "b.txt", "lost+found", "partner.txt"}));
  EXPECT_EQ(Read(disk / "a.txt"), "new contents");
  // The source's time survives the wait and the naming.
  EXPECT_EQ(StatusOf(disk / "a.txt").st_mtim.tv_sec, 1500000000);
  EXPECT_EQ(Read(disk / "b.txt"), "came meanwhile");
  EXPECT_EQ(Read(disk / "partner.txt"), "new contents");
  // The copy that was given back is not kept for another attempt.
  EXPECT_TRUE(NameWaitingCopies().empty());
}

TEST_F(LocalDisk, ACopyThatFitsOnlyInTheRoomOfWaitingPartnersWaitsForTheirNames) {
  struct statvfs room {};
  ASSERT_EQ(statvfs(disk.c_str(), &room), 0);
  const uint64_t free = room.f_bfree * room.f_frsize;
  // The partner and its new version take most of the disk between them.
  const size_t partner = free * 2 / 5;
  Write(disk / "partner.bin", std::string(partner, 'o'));
  Write(host / "update.bin", std::string(partner, 'u'));
  // The old partner and its new version take two fifths of the free room each, so one fifth is
  // left while a quarter is needed. With 6,000 KiB free that is 1,200 against 1,500. Once the new
  // version has its name, the old one's 2,400 KiB come back and the copy fits.
  Write(host / "new.bin", std::string(free / 4, 'n'));
  ASSERT_EQ(
      CopyFileFailSafe(File("update.bin"), File("local\\partner.bin"), CopyTarget::Partner).result,
      CopyResult::Waiting);
  // This result is no failure: the caller names the waiting copies and tries the same copy again,
  // as the next lines do.
  EXPECT_EQ(CopyFileFailSafe(File("new.bin"), File("local\\new.bin"), CopyTarget::New).result,
            CopyResult::NeedsWaitingNamed);
  EXPECT_TRUE(NameWaitingCopies().empty());
  EXPECT_EQ(CopyFileFailSafe(File("new.bin"), File("local\\new.bin"), CopyTarget::New).result,
            CopyResult::Waiting);
  EXPECT_TRUE(NameWaitingCopies().empty());
  EXPECT_TRUE(FlushCopies().ok());
  EXPECT_EQ(fs::file_size(disk / "partner.bin"), partner);
  // Both versions have the same size, so only the contents show that the update took the partner's
  // place.
  EXPECT_EQ(Read(disk / "partner.bin").front(), 'u');
  EXPECT_EQ(fs::file_size(disk / "new.bin"), free / 4);
}

TEST_F(LocalDisk, WaitingCopiesDroppedLeaveThePartnersAndNoTemporary) {
  Write(host / "source.txt", "new contents");
  Write(disk / "partner.txt", "old");
  ASSERT_EQ(
      CopyFileFailSafe(File("source.txt"), File("local\\partner.txt"), CopyTarget::Partner).result,
      CopyResult::Waiting);
  ASSERT_EQ(CopyFileFailSafe(File("source.txt"), File("local\\new.txt"), CopyTarget::New).result,
            CopyResult::Waiting);
  // Gives up both kinds at once: the replacement, which has a temporary file on the disk, and the
  // new file, which has no name yet.
  DropWaitingCopies();
  EXPECT_TRUE(NameWaitingCopies().empty());
  EXPECT_EQ(Names(disk), (std::vector<std::string>{"lost+found", "partner.txt"}));
  EXPECT_EQ(Read(disk / "partner.txt"), "old");
}

Status Delete(const TreePath& file, bool recycle) {
  // Starts as true, so that the check below proves that DeleteFileEntry cleared it, after a failed
  // deletion as well as after a successful one.
  bool cancelled = true;
  Status deleted = DeleteFileEntry(file, recycle, cancelled);
  EXPECT_FALSE(cancelled);
  return deleted;
}

// Follows from the XDG_DATA_HOME that Sandbox sets, and must be changed together with it.
fs::path TrashFolder() {
  return Sandbox() / "xdg" / "data" / "Trash";
}

TEST_F(PosixPlatform, RecycleMovesTheFileToTheTrashMakingTheDataFolder) {
  // The record of a file in the home trash holds its whole path, escaped.
  const std::string name = "doomed 100%.txt";
  fs::create_directories(host / "sub");
  Write(host / "sub" / name, "recycled contents");
  Status recycled = Delete(File("sub\\" + name), true);
  ASSERT_TRUE(recycled.ok()) << recycled.message();
  EXPECT_FALSE(fs::exists(host / "sub" / name));
  // The file keeps its name in the trash, and the record beside it has the same name with
  // .trashinfo added.
  EXPECT_EQ(Read(TrashFolder() / "files" / name), "recycled contents");
  std::string info = Read(TrashFolder() / "info" / (name + ".trashinfo"));
  // The blank becomes %20 and the percent sign %25, while slashes and dots stay. The path is taken
  // with its links resolved, because the temporary folder may itself be reached through one.
  std::string path = fs::canonical(host).string() + "/sub/doomed%20100%25.txt";
  // The whole record must match, so nothing may stand before or after these three lines. The date
  // is checked by its form alone, since the moment of deletion is not known. Dots in the path are
  // escaped to match only dots.
  EXPECT_TRUE(std::regex_match(info, std::regex("\\[Trash Info\\]\nPath=" +
                                                std::regex_replace(path, std::regex("[.]"), "\\.") +
                                                "\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT"
                                                "\\d\\d:\\d\\d:\\d\\d\n")))
      << info;
}

TEST_F(PosixPlatform, RecycleFailsWhenTheTrashCannotBeMadeAndNeverDeletes) {
  // This test may be the first to need the data folder, so it does not count on another having
  // made it.
  fs::create_directories(TrashFolder().parent_path());
  fs::path moved = TrashFolder().string() + ".aside";
  // An earlier test may have left a real trash here. It is set aside and put back at the end,
  // because the sandbox is shared.
  if (fs::exists(TrashFolder())) fs::rename(TrashFolder(), moved);
  Write(TrashFolder(), "a file where the trash must go");
  Write(host / "kept.txt", "kept");

  Status recycled = Delete(File("kept.txt"), true);
  EXPECT_FALSE(recycled.ok());
  EXPECT_TRUE(recycled.message().starts_with("The trash cannot be used: ")) << recycled.message();
  // The system's text is taken over without a full stop at its end.
  EXPECT_NE(recycled.message().back(), '.');
  // A file that cannot be recycled must stay: recycling may not turn into a final deletion.
  EXPECT_EQ(Read(host / "kept.txt"), "kept");

  fs::remove(TrashFolder());
  if (fs::exists(moved)) fs::rename(moved, TrashFolder());
}

TEST_F(PosixPlatform, FinalDeletionRemovesOnlyFiles) {
  Write(host / "doomed.txt", "x");
  fs::create_directories(host / "folder" / "inside");
  Status deleted = Delete(File("doomed.txt"), false);
  ASSERT_TRUE(deleted.ok()) << deleted.message();
  EXPECT_FALSE(fs::exists(host / "doomed.txt"));
  // The same deletion again finds nothing, and says so instead of counting the missing file as
  // deleted.
  EXPECT_EQ(Delete(File("doomed.txt"), false).message(), "No such file or directory");
  EXPECT_EQ(Delete(File("folder"), false).message(), "Is a directory");
  // A folder is refused in the same words whether it is to be recycled or removed for good.
  EXPECT_EQ(Delete(File("folder"), true).message(), "Is a directory");
  EXPECT_TRUE(fs::is_directory(host / "folder" / "inside"));
  EXPECT_FALSE(
      Delete(TreePath{.root = "Q:", .rootIdentity = {}, .relPath = "\\doomed.txt"}, false).ok());
}

TEST_F(PosixPlatform, TextFilesAreWrittenWithCrLfAndReadByTheLineRules) {
  ASSERT_TRUE(WriteTextFile(Text("list.txt"), {"one", "", "three"}, WriteMode::Create).ok());
  ASSERT_TRUE(WriteTextFile(Text("list.txt"), {"four"}, WriteMode::Append).ok());
  // The empty line is written as a bare CR LF, and the appended line follows directly because the
  // first write ended its last line too.
  EXPECT_EQ(Read(host / "list.txt"), "one\r\n\r\nthree\r\nfour\r\n");
  // A new file is new: one of that name is never emptied.
  EXPECT_EQ(WriteTextFile(Text("list.txt"), {"fresh"}, WriteMode::Create).message(), "File exists");
  EXPECT_EQ(Read(host / "list.txt"), "one\r\n\r\nthree\r\nfour\r\n");
  // Appending to a missing file creates it.
  ASSERT_TRUE(WriteTextFile(Text("new.txt"), {"appended"}, WriteMode::Append).ok());
  EXPECT_EQ(Read(host / "new.txt"), "appended\r\n");

  // Both LF and CR LF end a line, a lone CR is dropped without ending one, and the byte 0x1A ends
  // the text. The escape stops there because i is no hex digit; a letter from a to f after it
  // would be read as part of it.
  Write(host / "mixed.txt", "unix\nwindows\r\nlone\rcr\nlast\x1aignored\n");
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadTextFile(Text("mixed.txt"), lines).ok());
  EXPECT_EQ(lines, (std::vector<std::string>{"unix", "windows", "lonecr", "last"}));
}

TEST_F(PosixPlatform, TextFilesThatCannotBeOpenedFail) {
  Write(host / "file", "x");
  fs::create_directory(host / "folder");
  // Filled beforehand, to show that a failed read empties the list.
  std::vector<std::string> lines = {"left over"};
  EXPECT_EQ(ReadTextFile(Text("missing.txt"), lines).message(), "No such file or directory");
  EXPECT_TRUE(lines.empty());
  // A folder can be opened for reading, so this error comes from the look at the open file's kind
  // and not from open itself.
  EXPECT_EQ(ReadTextFile(Text("folder"), lines).message(), "Is a directory");
  // A fifo in a text file's place would read as empty: it cannot be read.
  ASSERT_EQ(mkfifo((host / "rules.txt").c_str(), 0600), 0);
  // The file is opened without blocking; otherwise the open would wait here for a writer that
  // never comes.
  EXPECT_FALSE(ReadTextFile(Text("rules.txt"), lines).ok());
  EXPECT_EQ(WriteTextFile(Text("file\\inner.txt"), {"x"}, WriteMode::Create).message(),
            "Not a directory");
  EXPECT_FALSE(WriteTextFile(Text("folder"), {"x"}, WriteMode::Append).ok());
  EXPECT_FALSE(WriteTextFile("Q:\\x.txt", {"x"}, WriteMode::Create).ok());
}

// Sets or clears environment variables for one test and puts them back.
class ScopedEnvironment {
 public:
  // A null value clears the variable. The old value is saved only at the first change, so that the
  // destructor restores what stood before the test however often the variable was set in between.
  void Set(const char* variable, const char* value) {
    if (saved_.count(variable) == 0) {
      const char* old = std::getenv(variable);
      // Copied into a string of its own, because the text getenv points to may change with the
      // next setenv. A variable that was not set is kept as nullopt, apart from one that was
      // empty.
      saved_[variable] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      setenv(variable, value, 1);
    else
      unsetenv(variable);
  }
  // Also runs when a failed ASSERT leaves the test early, so later tests do not see the changed
  // variables.
  ~ScopedEnvironment() {
    for (const auto& [variable, value] : saved_) {
      if (value)
        setenv(variable.c_str(), value->c_str(), 1);
      else
        unsetenv(variable.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(PosixPlatform, DocumentsFolderIsDriveTextInsideADriveElseOnTheLetterOfItsDisk) {
  ScopedEnvironment environment;
  environment.Set("TWINFOLD_DOCUMENTS", (host / "My Docs/").c_str());
  // The slash at the end of the given path does not appear in the drive text.
  EXPECT_EQ(DocumentsFolder(), Text("My Docs"));
  fs::path outside = Sandbox() / "elsewhere";
  environment.Set("TWINFOLD_DOCUMENTS", outside.c_str());
  std::string documents = DocumentsFolder();
  // Only a letter from E on is required, not a certain one: which letter is free depends on what
  // was mapped before.
  EXPECT_TRUE(IsDriveText(documents) && documents[0] >= 'E') << documents;
  EXPECT_TRUE(documents.ends_with("\\elsewhere")) << documents;
  // The folder does not exist, so weakly_canonical resolves the part of the path that does and
  // adds the rest.
  EXPECT_EQ(HostPath(documents), fs::weakly_canonical(outside).string());

  environment.Set("TWINFOLD_DOCUMENTS", nullptr);
  // The drive map has been read by now, so a new HOME moves the documents folder but not drive C.
  environment.Set("HOME", host.c_str());
  environment.Set("XDG_CONFIG_HOME", (host / "config").c_str());
  // The config folder does not exist yet, so there is no setting to read and Documents below HOME
  // is taken.
  EXPECT_EQ(DocumentsFolder(), Text("Documents"));
  fs::create_directory(host / "config");
  Write(host / "config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(DocumentsFolder(), Text("Dokumente"));
  // The user's settings may be a link, as a dotfile manager makes them.
  fs::rename(host / "config" / "user-dirs.dirs", host / "config" / "kept.dirs");
  fs::create_symlink("kept.dirs", host / "config" / "user-dirs.dirs");
  EXPECT_EQ(DocumentsFolder(), Text("Dokumente"));

  environment.Set("HOME", nullptr);
  // Without HOME the result is empty, although XDG_CONFIG_HOME still leads to a settings file.
  EXPECT_EQ(DocumentsFolder(), "");
}

TEST_F(PosixPlatform, HostPathArgumentsBecomeDriveText) {
  fs::create_directory(host / "Docs");
  std::string previous = fs::current_path();
  // The relative arguments below are to be resolved from the test's folder.
  fs::current_path(host);
  std::string outside = (Sandbox() / "outside").string();
  std::vector<std::string> given = {"twinfold",
                                    (host / "Docs").string(),
                                    "Docs",
                                    "./Docs/../Docs/",
                                    "T:\\as\\typed",
                                    "\\\\server\\share",
                                    (Sandbox() / "T").string(),
                                    outside,
                                    (host / "a\\b").string()};
  std::vector<char*> argv;
  // The pointers lead into the strings of given, which must not be changed or destroyed while argv
  // is in use.
  for (std::string& argument : given) argv.push_back(argument.data());
  InitPlatform(static_cast<int>(argv.size()), argv.data());
  // Put back before the first ASSERT, so that a failure cannot leave the later tests in this
  // folder.
  fs::current_path(previous);

  const std::vector<std::string>& arguments = CommandLineArguments();
  // The program's own name is left out, so arguments[0] belongs to given[1].
  ASSERT_EQ(arguments.size(), given.size() - 1);
  EXPECT_EQ(arguments[0], Text("Docs"));
  EXPECT_EQ(arguments[1], Text("Docs"));
  // A trailing slash is dropped: only a drive's root keeps its backslash.
  EXPECT_EQ(arguments[2], Text("Docs"));
  // What is already a drive text or a network path is passed on as typed, without asking whether
  // it exists.
  EXPECT_EQ(arguments[3], "T:\\as\\typed");
  EXPECT_EQ(arguments[4], "\\\\server\\share");
  EXPECT_EQ(arguments[5], "T:\\");
  // Outside every drive the mount point gets the first free letter from E.
  ASSERT_EQ(arguments[6].substr(0, 3), "E:\\");
  // Until now outside was only a name. The folder is made to show that the text with the new
  // letter leads back to it.
  fs::create_directory(outside);
  EXPECT_TRUE(IsExistingFolder(arguments[6]));
  fs::remove(outside);
  // A name holding a backslash has no drive text; as a host path it names
  // nothing, never the folder a below the drive.
  EXPECT_EQ(arguments[7], (host / "a\\b").string());
  // Now both readings of the name exist on the disk, the folder b in a and the single folder with
  // a backslash in its name. The answer must still be no.
  fs::create_directories(host / "a" / "b");
  fs::create_directory(host / "a\\b");
  EXPECT_FALSE(IsExistingFolder(arguments[7]));
}

// Removes everything below the open folder, however deep, name by name.
void RemoveBelow(int folder) {
  // Opening "." gives a descriptor of its own, which closedir closes; the caller's stays open for
  // the removals below.
  DIR* listing = fdopendir(openat(folder, ".", O_RDONLY | O_DIRECTORY));
  ASSERT_NE(listing, nullptr);
  // The names are collected before anything is removed, because changing a folder while it is
  // being read may make the listing skip entries.
  std::vector<std::pair<std::string, bool>> entries;
  while (const dirent* entry = readdir(listing)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") entries.emplace_back(name, entry->d_type == DT_DIR);
  }
  closedir(listing);
  for (const auto& [name, isFolder] : entries) {
    if (isFolder) {
      int below = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
      // A folder has to be emptied before it can be removed. Each call goes one level down by a
      // handle and a single name, so the length of the whole path does not matter.
      RemoveBelow(below);
      close(below);
    }
    unlinkat(folder, name.c_str(), isFolder ? AT_REMOVEDIR : 0);
  }
}

TEST_F(PosixPlatform, NestingIsFoundByIdentityPastPathMax) {
  // deep: a chain of 100 folders of 50 characters, 5,100 characters long;
  // middle: its 80th folder. hop\hop: two links, each short enough to be
  // written, to the same end of the chain.
  const std::string level(50, 'n');
  std::string deep = Text("deep");
  std::string middle;
  std::string firstHop = "deep";
  std::string secondHop;
  fs::create_directory(host / "deep");
  fs::create_directory(host / "other");
  int test = open(host.c_str(), O_RDONLY | O_DIRECTORY);
  int folder = openat(test, "deep", O_RDONLY | O_DIRECTORY);
  int sixtieth = -1;
  for (int i = 1; i <= 100; ++i) {
    // Made relative to the handle of the level above, as the whole path soon grows too long for a
    // system call.
    ASSERT_EQ(mkdirat(folder, level.c_str(), 0755), 0);
    int below = openat(folder, level.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(below, 0);
    close(folder);
    folder = below;
    deep += "\\" + level;
    // The first link covers 60 levels, 4 + 60 * 51 = 3,064 characters, and the second the other
    // 40, 2,039 characters. Both stay below a PATH_MAX of 4,096, while one link for the whole
    // chain would not.
    std::string& hop = i <= 60 ? firstHop : secondHop;
    hop += (hop.empty() ? "" : "/") + level;
    // A second handle, because folder itself is closed in the next pass.
    if (i == 60) sixtieth = dup(folder);
    if (i == 80) middle = deep;
  }
  close(folder);
  ASSERT_EQ(symlinkat(firstHop.c_str(), test, "hop"), 0);
  // Lies in the 60th folder, so hop\hop goes through the first link to that folder and through
  // this one to the end of the chain.
  ASSERT_EQ(symlinkat(secondHop.c_str(), sixtieth, "hop"), 0);
  close(sixtieth);
  // The premise of the test. The text is 43 characters up to deep and 80 * 51 = 4,080 more, 4,123
  // in all against 4,096 on Linux. The test's name counts in this, so a much shorter one would
  // break it.
  ASSERT_GT(middle.size(), size_t{PATH_MAX});
  const std::string hops = Text("hop\\hop");

  struct Case {
    const char* name;
    std::string inner;
    std::string outer;
    bool within;
  };
  // A folder counts as lying within itself, and the hops and deep are the same folder reached in
  // two ways, so each lies within the other.
  const Case cases[] = {
      {"deep in the test's folder", deep, Text(), true},
      {"the test's folder in deep", Text(), deep, false},
      {"deep in itself", deep, deep, true},
      {"deep in middle", deep, middle, true},
      {"middle in deep", middle, deep, false},
      {"deep in other", deep, Text("other"), false},
      {"the hops in the test's folder", hops, Text(), true},
      {"the hops in deep", hops, deep, true},
      {"deep in the hops", deep, hops, true},
      {"the hops in middle", hops, middle, true},
      {"middle in the hops", middle, hops, false},
      {"the hops in other", hops, Text("other"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsFolderWithin(c.inner, c.outer), c.within);
  }
  // Emptied by handles here, so that the TearDown which follows does not meet paths of this
  // length.
  RemoveBelow(test);
  close(test);
}

// A bind mount shows a folder of its file system at another place: its ".."
// leads to that place, not to the folder's parent, yet the folder lies inside
// both.
TEST_F(PosixPlatform, NestingSeesThroughBindMounts) {
  if (geteuid() != 0) GTEST_SKIP() << "bind mounts need root";
  fs::create_directories(host / "outer" / "sub" / "deep");
  fs::create_directories(host / "other");
  fs::create_directories(host / "bound");
  fs::create_directories(host / "bound twice");
  ASSERT_EQ(
      mount((host / "outer" / "sub").c_str(), (host / "bound").c_str(), nullptr, MS_BIND, nullptr),
      0)
      << std::strerror(errno);
  // A bind of a folder that the first bind shows.
  ASSERT_EQ(mount((host / "bound" / "deep").c_str(), (host / "bound twice").c_str(), nullptr,
                  MS_BIND, nullptr),
            0)
      << std::strerror(errno);
  struct Case {
    const char* inner;
    const char* outer;
    bool within;
  };
  // bound shows outer\sub, so each lies within the other, while outer lies above both. bound twice
  // shows outer\sub\deep, so it lies within bound, but bound does not lie within it.
  const Case cases[] = {
      {"bound", "outer", true},
      {"outer", "bound", false},
      {"bound", "outer\\sub", true},
      {"outer\\sub", "bound", true},
      {"bound", "", true},
      {"bound", "other", false},
      {"bound twice", "outer", true},
      {"bound twice", "bound", true},
      {"bound twice", "outer\\sub\\deep", true},
      {"bound", "bound twice", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inner) + " in " + c.outer);
    EXPECT_EQ(IsFolderWithin(Text(c.inner), std::string(c.outer).empty() ? Text() : Text(c.outer)),
              c.within);
  }
  // Both mounts must be gone before TearDown removes the test's folder, since a mount point in use
  // cannot be removed.
  umount2((host / "bound twice").c_str(), MNT_DETACH);
  umount2((host / "bound").c_str(), MNT_DETACH);
}

}  // namespace
