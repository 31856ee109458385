// A power cut or a pulled stick at any moment of a copy batch: every target
// name holds its old contents or the whole new contents with the new time,
// and once a batch's last line is out all it wrote is on the device, the
// program's own files too. The cut is made for real on the tests' own FUSE
// file system; on a local disk, where it cannot be, the order of the calls
// is read from a trace.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/screens.h"

namespace e2e {
namespace {

constexpr int64_t newer = baseTime + 3 * 86400;

// A file the batch copies: its new contents and time on the internal disk,
// and what stood at the target before (nothing for a new file).
struct Copied {
  std::string name;
  std::string contents;
  int64_t time;
  std::optional<std::string> old;
};

std::vector<Copied> BatchFiles() {
  return {
      // New files, in the order of the batch's lines.
      {"n1.txt", "the first new file", baseTime + 10, {}},
      {"n2.bin", std::string(300 * 1024, 'n'), baseTime + 20, {}},
      {"sub/n3.txt", "a new file in a new folder", baseTime + 30, {}},
      // Updated files.
      {"u1.txt", "the newer text of u1", newer, "old u1"},
      {"u2.bin", std::string(200 * 1024, 'u'), newer, "old u2"},
  };
}

// Puts the internal side's files and the target's old ones.
void PutBatch(const fs::path& internal, const fs::path& extra) {
  for (const Copied& file : BatchFiles()) {
    Put(internal / file.name, file.contents, file.time);
    if (file.old) Put(extra / file.name, *file.old, baseTime);
  }
  // A conflict for the report, and a copy that fails for the log.
  Put(internal / "c.txt", "longer inside", baseTime);
  Put(extra / "c.txt", "short", baseTime);
  Put(internal / "f.txt", "fails");
  fs::create_directories(extra / "f.txt");
}

// The target holds the old contents with the old time, or the whole new
// contents with the new time; with copied, the new ones.
void ExpectOldOrWholeNew(const fs::path& extra, const Copied& file, bool copied) {
  SCOPED_TRACE(file.name);
  const fs::path target = extra / file.name;
  if (!fs::exists(target)) {
    EXPECT_FALSE(file.old.has_value()) << "the old file is gone";
    EXPECT_FALSE(copied) << "not copied";
    return;
  }
  const std::string contents = ReadFile(target);
  if (contents == file.contents) {
    EXPECT_EQ(Modified(target), file.time);
    return;
  }
  EXPECT_FALSE(copied) << "not copied whole: " << contents.size() << " bytes";
  ASSERT_TRUE(file.old.has_value()) << "a new name over " << contents.size() << " other bytes";
  EXPECT_EQ(contents, *file.old);
  EXPECT_EQ(Modified(target), baseTime) << "a new time over the old contents";
}

struct CutAt {
  const char* moment;
  const char* text;  // the cut comes once the output holds it
  size_t copied;     // files of the batch copied before it
};

// The batch: " 1) f.txt" fails, then n1, n2, sub\n3; " 1) u1.txt", " 2) u2.bin".
// Onto a FUSE disk small files are copied beside the batch, several at once:
// a file's line tells nothing of the end of the copies before it.
constexpr CutAt cuts[] = {
    {"after the second copy line", " 3) n2.bin", 0},
    {"after the last copy line", " 2) u2.bin", 0},
    {"at all done", "all done, press ENTER!", 5},
};

TEST(PowerCut, EveryTargetHoldsItsOldOrItsWholeNewFile) {
  for (const CutAt& cut : cuts) {
    SCOPED_TRACE(cut.moment);
    Sandbox box;
    fs::path internal = box.Drive('C') / "Docs";
    fs::path backing = box.root / "backing";
    PutBatch(internal, backing / "Docs");
    CutDisk disk(box.Drive('E'), backing);
    if (!disk.mounted) GTEST_SKIP() << disk.failure;
    auto result =
        RunInSteps(box, {"E:\\Docs"},
                   {InputStep{{}, {}, "SCM\n"}, InputStep{cut.text, [&] { disk.Cut(); }, ""},
                    InputStep{"", {}, "\n\n"}});
    EXPECT_FALSE(result.timedOut) << result.output;
    ASSERT_NE(result.output.find(cut.text), std::string::npos) << result.output;
    std::vector<Copied> files = BatchFiles();
    for (size_t i = 0; i < files.size(); ++i) {
      ExpectOldOrWholeNew(backing / "Docs", files[i], i < cut.copied);
    }
    if (cut.copied < files.size()) continue;
    // The program's own files are on the device before the run says it is done.
    auto report = FileLines(backing / "twinfoldproblematic.txt");
    EXPECT_EQ(report.size(), 3u);
    auto log = FileLines(backing / "Twinfodunprocessed.txt");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(log[2].starts_with("COPY C:\\Docs\\f.txt : ")) << log[2];
  }
}

// One call of a trace: the name and the text between its parentheses.
struct TracedCall {
  std::string name;
  std::string arguments;
};

std::vector<TracedCall> ReadTrace(const fs::path& trace) {
  std::vector<TracedCall> calls;
  std::ifstream in(trace);
  const std::regex call(R"(^(?:\d+ +)?([a-z0-9_]+)\((.*)$)");
  std::string line;
  while (std::getline(in, line)) {
    std::smatch match;
    if (std::regex_match(line, match, call)) calls.push_back({match[1], match[2]});
  }
  return calls;
}

bool IsNaming(const TracedCall& call) {
  return call.name == "linkat" || ((call.name == "renameat" || call.name == "renameat2") &&
                                   call.arguments.find(".twinfold-") != std::string::npos);
}

bool WritesData(const TracedCall& call) {
  // Standard output and error are the screen.
  return call.name == "copy_file_range" ||
         (call.name == "write" && !call.arguments.starts_with("1,") &&
          !call.arguments.starts_with("2,"));
}

// On a local disk the copies wait and are named in groups: nothing is named
// while data written since the file system's last flush is still out, and
// the names are flushed before the menu comes back.
TEST(PowerCut, OnALocalDiskEachNameFollowsTheFlushOfItsData) {
  if (OnWine()) GTEST_SKIP() << "a trace of the POSIX program";
  const char* strace = "/usr/bin/strace";
  if (access(strace, X_OK) != 0) GTEST_SKIP() << "no strace";
  Sandbox box;
  fs::path extra = box.Drive('E');
  Ext4Disk disk(extra, box.root / "disk.img");
  if (!disk.mounted) GTEST_SKIP() << disk.failure;
  fs::path internal = box.Drive('C') / "Docs";
  PutBatch(internal, extra / "Docs");
  fs::path trace = box.root / "trace.txt";
  box.wrapper = {strace,
                 "-f",
                 "-qq",
                 "-o",
                 trace.string(),
                 "-e",
                 "trace=write,copy_file_range,linkat,renameat,renameat2,syncfs,fsync"};
  auto result = e2e::Run(box, {"E:\\Docs"}, "SCM\nX\n\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  for (const Copied& file : BatchFiles()) ExpectOldOrWholeNew(extra / "Docs", file, true);

  std::vector<TracedCall> calls = ReadTrace(trace);
  bool unflushed = false;
  size_t named = 0, lastNaming = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    const TracedCall& call = calls[i];
    if (WritesData(call)) unflushed = true;
    if (call.name == "syncfs") unflushed = false;
    if (IsNaming(call)) {
      EXPECT_FALSE(unflushed) << "named before its data was flushed: " << call.arguments;
      ++named;
      lastNaming = i;
    }
  }
  EXPECT_EQ(named, BatchFiles().size());
  // The batch's end: the first line on the screen after the last name.
  auto end = std::find_if(calls.begin() + static_cast<std::ptrdiff_t>(lastNaming), calls.end(),
                          [](const TracedCall& call) {
                            return call.name == "write" && call.arguments.starts_with("1,");
                          });
  EXPECT_TRUE(std::any_of(calls.begin() + static_cast<std::ptrdiff_t>(lastNaming), end,
                          [](const TracedCall& call) { return call.name == "syncfs"; }))
      << "the names are not flushed before the batch ends";
}

// A copy named after the lines of later files, when its group is flushed,
// is still reported by its own path, and logged, when its name cannot be
// given: here a file of that name came meanwhile.
TEST(PowerCut, ACopyWhoseNameIsTakenWhileItWaitsIsReportedAsItsOwn) {
  if (OnWine()) GTEST_SKIP() << "copies wait to be named on POSIX local disks only";
  FolderPair docs;
  Ext4Disk disk(docs.box.Drive('E'), docs.box.root / "disk.img");
  if (!disk.mounted) GTEST_SKIP() << disk.failure;
  fs::create_directories(docs.extra);
  Put(docs.internal / "a.txt", "a new file");
  // Long enough to copy that the other program has its turn meanwhile.
  Put(docs.internal / "b.bin", 128 * 1024 * 1024);
  auto result = RunInSteps(
      docs.box, {"E:\\Docs"},
      {InputStep{{}, {}, "SCM\n"},
       InputStep{" 2) b.bin", [&] { Put(docs.extra / "a.txt", "came meanwhile"); }, "\n"}});
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(From(Dated(result.Lines()), "New files:"),
            (Lines{"New files:", " 1) a.txt : 0.010 KB", " 2) b.bin : 128 MB",
                   "NB: C:\\Docs\\a.txt cannot be copied", "File exists",
                   "NB: look the list of files that remained not deleted or copied "
                   "E:\\Twinfodunprocessed.txt",
                   "Date and time: <date> all done, press ENTER!"}));
  EXPECT_EQ(ReadFile(docs.extra / "a.txt"), "came meanwhile");
  EXPECT_EQ(fs::file_size(docs.extra / "b.bin"), 128u * 1024 * 1024);
  auto log = FileLines(docs.box.Drive('E') / "Twinfodunprocessed.txt");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2], "COPY C:\\Docs\\a.txt : File exists");
}

}  // namespace
}  // namespace e2e
