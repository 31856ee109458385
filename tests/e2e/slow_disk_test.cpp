// Copies onto a disk that answers slowly (a network disk, a FUSE file system
// of no block device) run beside the batch, several at once. Each file's line
// is still out before its copy begins, in the batch's order; a failure names
// its file in full wherever its report comes, and the log keeps the batch's
// order; an interruption abandons every copy under way, leaves no temporary
// and logs each file it kept from its copy. The disk is the tests' own FUSE
// file system, each answer a few milliseconds late.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/screens.h"

namespace e2e {
namespace {

constexpr int answerMs = 3;
const std::string logName = "Twinfodunprocessed.txt";

std::string Numbered(int number, const std::string& name) {
  return (number < 10 ? " " : "") + std::to_string(number) + ") " + name;
}

// The names in the folder that have the form of the program's temporaries.
std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (name.starts_with(".twinfold-")) found.push_back(name);
  }
  return found;
}

size_t IndexOf(const std::vector<std::string>& lines, const std::string& wanted) {
  return static_cast<size_t>(std::find(lines.begin(), lines.end(), wanted) - lines.begin());
}

TEST(SlowDisk, FailuresBesideTheBatchNameTheirFilesInTheBatchsOrder) {
  if (OnWine()) GTEST_SKIP() << "copies beside the batch are the POSIX program's";
  Sandbox box;
  const fs::path internal = box.Drive('C') / "Docs";
  const fs::path backing = box.root / "backing";
  // b.bin and c.txt fail at their names, where folders stand. b.bin takes
  // long to write, so that c.txt, begun later, may fail first; the batch is
  // still under way when they fail.
  std::vector<std::string> names = {"a1.txt", "a2.txt", "a3.txt", "b.bin", "c.txt"};
  for (int i = 10; i < 40; ++i) names.push_back("d" + std::to_string(i) + ".txt");
  for (const std::string& name : names) Put(internal / name, "the file " + name);
  Put(internal / "b.bin", 250 * 1024);
  fs::create_directories(backing / "Docs" / "b.bin");
  fs::create_directories(backing / "Docs" / "c.txt");
  CutDisk disk(box.Drive('E'), backing, answerMs);
  if (!disk.mounted) GTEST_SKIP() << disk.failure;

  auto result = e2e::Run(box, {"E:\\Docs"}, "SCM\n\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  const auto lines = From(result.Lines(), "New files:");
  // Every file's line, in the batch's order.
  std::vector<std::string> numbered;
  const std::regex fileLine(R"(^ ?\d+\) .*)");
  for (const std::string& line : lines) {
    if (std::regex_match(line, fileLine)) numbered.push_back(line.substr(0, line.find(" : ")));
  }
  std::vector<std::string> expected;
  for (size_t i = 0; i < names.size(); ++i) expected.push_back(Numbered(int(i + 1), names[i]));
  EXPECT_EQ(numbered, expected) << result.output;
  // Each failure by its full path, after its own line, with its message.
  const size_t b = IndexOf(lines, "NB: C:\\Docs\\b.bin cannot be copied");
  const size_t c = IndexOf(lines, "NB: C:\\Docs\\c.txt cannot be copied");
  ASSERT_LT(c, lines.size()) << result.output;
  ASSERT_LT(b, c) << result.output;
  EXPECT_GT(b, IndexOf(lines, Numbered(4, "b.bin : 250 KB")));
  EXPECT_EQ(lines[b + 1], "File exists");
  EXPECT_EQ(lines[c + 1], "File exists");
  auto log = FileLines(backing / logName);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[2], "COPY C:\\Docs\\b.bin : File exists");
  EXPECT_EQ(log[3], "COPY C:\\Docs\\c.txt : File exists");
  // The others are copied, and nothing is left of the failed ones.
  for (const std::string& name : names) {
    if (name == "b.bin" || name == "c.txt") continue;
    EXPECT_EQ(ReadFile(backing / "Docs" / name), "the file " + name) << name;
  }
  EXPECT_TRUE(fs::is_empty(backing / "Docs" / "b.bin"));
  EXPECT_EQ(Temporaries(backing), std::vector<std::string>{});
}

TEST(SlowDisk, AnInterruptionAbandonsTheCopiesUnderWayAndLogsEachFileNotCopied) {
  if (OnWine()) GTEST_SKIP() << "POSIX signals";
  Sandbox box;
  const fs::path internal = box.Drive('C') / "Docs";
  const fs::path backing = box.root / "backing";
  std::vector<std::string> names;
  for (int i = 10; i < 40; ++i) names.push_back("f" + std::to_string(i) + ".txt");
  for (const std::string& name : names) Put(internal / name, std::string(3000, name[2]));
  fs::create_directories(backing / "Docs");
  CutDisk disk(box.Drive('E'), backing, answerMs);
  if (!disk.mounted) GTEST_SKIP() << disk.failure;

  bool sent = false;
  auto result = e2e::Run(box, {"E:\\Docs"}, "SCM\n\n", 60, [&](const std::string& output) {
    if (!sent && output.find(Numbered(6, names[5])) != std::string::npos) {
      if (pid_t child = ProgramChild(disk.daemon); child > 0) sent = kill(child, SIGTERM) == 0;
    }
  });
  ASSERT_TRUE(sent) << result.output;
  EXPECT_EQ(result.status, SignalledStatus(SIGTERM)) << result.errors;
  // Each file whose line is out is copied whole or logged, never both; a
  // file whose line never came is neither.
  const auto lines = result.Lines();
  std::set<std::string> logged;
  for (const std::string& line : FileLines(backing / logName)) {
    const std::string prefix = "COPY C:\\Docs\\";
    if (!line.starts_with(prefix)) continue;
    const std::string name = line.substr(prefix.size(), line.find(" : ") - prefix.size());
    EXPECT_EQ(line, prefix + name + " : The copy was interrupted");
    logged.insert(name);
  }
  EXPECT_FALSE(logged.empty()) << result.output;
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const bool announced = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.starts_with(Numbered(int(i + 1), names[i]));
    });
    const fs::path target = backing / "Docs" / names[i];
    const bool copied = fs::exists(target);
    if (copied) {
      EXPECT_EQ(ReadFile(target), std::string(3000, names[i][2]));
    }
    EXPECT_TRUE(!copied || announced);
    EXPECT_EQ(logged.contains(names[i]), announced && !copied);
  }
  EXPECT_EQ(Temporaries(backing), std::vector<std::string>{});
}

// Files saved a moment ago cannot show whether the disk's renames keep the
// time; their copies still run beside the batch, each named with its time.
TEST(SlowDisk, FilesJustSavedAreCopiedSeveralAtOnceWithTheirTimes) {
  if (OnWine()) GTEST_SKIP() << "copies beside the batch are the POSIX program's";
  Sandbox box;
  const fs::path internal = box.Drive('C') / "Docs";
  const fs::path backing = box.root / "backing";
  const fs::path namesLog = box.root / "names.log";
  std::vector<std::string> names;
  for (int i = 10; i < 30; ++i) names.push_back("f" + std::to_string(i) + ".txt");
  for (const std::string& name : names) WriteFile(internal / name, "the file " + name);
  fs::create_directories(backing / "Docs");
  CutDisk disk(box.Drive('E'), backing, answerMs, namesLog);
  if (!disk.mounted) GTEST_SKIP() << disk.failure;

  auto result = e2e::Run(box, {"E:\\Docs"}, "SCM\n\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFile(backing / "Docs" / name), "the file " + name);
    EXPECT_EQ(Modified(backing / "Docs" / name), Modified(internal / name));
  }
  // One after the other, each file made is named before the next is made.
  bool madeBeforeNamed = false;
  std::istringstream requests(ReadFile(namesLog));
  std::string line, last;
  while (std::getline(requests, line)) {
    if (line.starts_with("create /Docs/.twinfold-") && last.starts_with("create ")) {
      madeBeforeNamed = true;
    }
    last = line;
  }
  EXPECT_TRUE(madeBeforeNamed) << ReadFile(namesLog);
}

}  // namespace
}  // namespace e2e
