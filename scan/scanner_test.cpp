#include "scan/scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scan/exclusion.h"

namespace {

namespace fs = std::filesystem;

// Real folders below the working folder, named by a relative path text; the
// scan of each test stays within its own folder.
class ScanTest : public testing::Test {
 protected:
  void SetUp() override {
    base = std::string("scan-") + testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(base);
  }
  void TearDown() override { fs::remove_all(base); }

  // Makes the files (relative paths with '/') below the folder and returns the
  // folder's text.
  std::string Folder(const std::string& name, const std::vector<std::string>& files) {
    fs::create_directories(fs::path(base) / name);
    for (const std::string& file : files) {
      fs::path path = fs::path(base) / name / file;
      fs::create_directories(path.parent_path());
      std::ofstream(path) << "x";
    }
    return base + "\\" + name;
  }

  std::string base;
};

FolderPair Pair(const std::string& internalRoot, const std::string& extraRoot) {
  return {.internalRoot = internalRoot,
          .extraRoot = extraRoot,
          .internalIdentity = {},
          .extraIdentity = {}};
}

RunRecord RunOver(const std::vector<std::string>& extraRoots) {
  RunRecord run;
  run.includeSubfolders = true;
  ReadRuleLines({".tmp"}, run.exclusionRules);
  for (const std::string& root : extraRoots) run.folderPairTable.push_back(Pair("", root));
  return run;
}

std::vector<std::string> RelPaths(const std::vector<FileEntry>& table, int32_t pairNo) {
  std::vector<std::string> paths;
  for (const FileEntry& entry : table) {
    if (entry.pairNo == pairNo) paths.emplace_back(entry.relPath);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST_F(ScanTest, FilesBelowTheRootGetTheirPathBelowItAndTheirPair) {
  RunRecord run = RunOver({Folder("one", {"a.txt", "sub/b.txt", "sub/deeper/c.txt", "x.tmp"}),
                           Folder("two", {"a.txt"})});
  run.extraFiles = {FileEntry{.relPath = "\\left over", .size = 1, .pairNo = 1}};
  ASSERT_TRUE(FillSideTable(Side::Extra, run).withinLimit);
  EXPECT_EQ(RelPaths(run.extraFiles, 1),
            (std::vector<std::string>{"\\a.txt", "\\sub\\b.txt", "\\sub\\deeper\\c.txt"}));
  EXPECT_EQ(RelPaths(run.extraFiles, 2), (std::vector<std::string>{"\\a.txt"}));
  // Rows stand grouped by pair, in pair order.
  EXPECT_EQ(run.extraFiles.back().pairNo, 2);
  EXPECT_TRUE(run.internalFiles.empty());
}

TEST_F(ScanTest, WithoutSubfoldersOnlyTheRootsOwnFilesCount) {
  RunRecord run = RunOver({Folder("one", {"a.txt", "sub/b.txt"})});
  run.includeSubfolders = false;
  ASSERT_TRUE(FillSideTable(Side::Extra, run).withinLimit);
  EXPECT_EQ(RelPaths(run.extraFiles, 1), (std::vector<std::string>{"\\a.txt"}));
}

TEST_F(ScanTest, TheInternalSideFillsInternalFilesFromTheInternalRoots) {
  RunRecord run;
  run.folderPairTable = {Pair(Folder("internal", {"i.txt"}), Folder("extra", {"e.txt"}))};
  ASSERT_TRUE(FillSideTable(Side::Internal, run).withinLimit);
  EXPECT_EQ(RelPaths(run.internalFiles, 1), (std::vector<std::string>{"\\i.txt"}));
  EXPECT_TRUE(run.extraFiles.empty());
}

// The trees below a root are walked a few at a time, the first one's rows
// written into the table as they come and the others' kept until it is done:
// the table still holds them in the order of one walk, depth first.
TEST_F(ScanTest, RowsOfTreesWalkedAtOnceStandInTheOrderOfOneWalk) {
  std::vector<std::string> files = {"r0.txt", "r1.txt"};
  for (int tree = 0; tree < 12; ++tree) {
    const std::string folder = "s" + std::to_string(10 + tree) + "/";
    // One tree of more rows than a walk keeps in one chunk.
    const int count = tree == 3 ? 5000 : 3 * tree;
    for (int file = 0; file < count; ++file) {
      files.push_back(folder + "f" + std::to_string(10000 + file) + ".txt");
    }
    if (tree % 2 == 0) {
      for (const char* name : {"t/a.txt", "t/b.txt"}) files.push_back(folder + name);
    }
  }
  RunRecord run = RunOver({Folder("root", files)});
  ASSERT_TRUE(FillSideTable(Side::Extra, run).withinLimit);
  ASSERT_EQ(run.extraFiles.size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    std::string expected = "\\" + files[i];
    std::replace(expected.begin(), expected.end(), '/', '\\');
    ASSERT_EQ(run.extraFiles[i].relPath, expected) << i;
  }
}

// Whatever the names of the roots say, a walk that meets the other side's
// root has left its own tree: the pair's rows go from both sides.
TEST_F(ScanTest, APairWhoseWalkMeetsTheOtherRootLeavesNoRowOnEitherSide) {
  const std::string outer = Folder("outer", {"a.txt", "sub/b.txt", "sub/deeper/c.txt"});
  const std::string same = Folder("same", {"s.txt"});
  RunRecord run;
  run.includeSubfolders = true;
  run.folderPairTable = {Pair(outer + "\\sub", outer),
                         Pair(Folder("left", {"l.txt"}), Folder("right", {"r.txt"})),
                         Pair(same, same)};
  SideScan extra = FillSideTable(Side::Extra, run);
  SideScan internal = FillSideTable(Side::Internal, run);
  auto pairsOf = [](const SideScan& scan) {
    std::vector<std::pair<int32_t, bool>> pairs;
    for (const OverlappingPair& pair : scan.overlapping)
      pairs.emplace_back(pair.pairNo, pair.sameFolder);
    return pairs;
  };
  EXPECT_EQ(pairsOf(extra), (std::vector<std::pair<int32_t, bool>>{{1, false}, {3, true}}));
  EXPECT_EQ(pairsOf(internal), (std::vector<std::pair<int32_t, bool>>{{3, true}}));
  std::vector<OverlappingPair> overlapping = extra.overlapping;
  overlapping.insert(overlapping.end(), internal.overlapping.begin(), internal.overlapping.end());
  DropOverlappingRows(run, overlapping);
  EXPECT_EQ(RelPaths(run.internalFiles, 2), (std::vector<std::string>{"\\l.txt"}));
  EXPECT_EQ(RelPaths(run.extraFiles, 2), (std::vector<std::string>{"\\r.txt"}));
  EXPECT_EQ(run.internalFiles.size() + run.extraFiles.size(), 2u);
}

// Files, and names left out with a notice, at every level of a tree a few
// levels deep, added in the order of one depth-first walk: a folder's own
// files first, then each subfolder's tree in turn.
void GrowTree(const std::string& folder, int depth, std::vector<std::string>& files,
              std::vector<std::string>& leftOutIn) {
  const int own = static_cast<int>((folder.size() * 7 + depth) % 4);
  for (int file = 0; file < own; ++file) files.push_back(folder + "f" + std::to_string(file));
  if (own == 2) leftOutIn.push_back(folder);
  if (depth == 4) return;
  for (int sub = 0; sub < 3 + depth % 2; ++sub) {
    GrowTree(folder + "s" + std::to_string(sub) + "/", depth + 1, files, leftOutIn);
  }
}

// The walkers split a side's trees wherever one of them waits for work; each
// time the split falls elsewhere, and each time the rows of every pair, and
// the notices, stand as one walk after the other would give them.
TEST_F(ScanTest, RowsAndNoticesOfSplitWalksStandInTheOrderOfOneWalk) {
  std::vector<std::string> roots, expected, expectedNotices;
  for (const char* name : {"first", "second", "third"}) {
    std::vector<std::string> files, leftOutIn;
    GrowTree("", 0, files, leftOutIn);
    std::vector<std::string> made = files;
    for (const std::string& folder : leftOutIn) made.push_back(folder + "left\\out");
    roots.push_back(Folder(name, made));
    for (std::string file : files) {
      std::replace(file.begin(), file.end(), '/', '\\');
      expected.push_back("\\" + file);
    }
    for (std::string folder : leftOutIn) {
      std::replace(folder.begin(), folder.end(), '/', '\\');
      if (!folder.empty()) folder.pop_back();
      expectedNotices.push_back(roots.back() + (folder.empty() ? "" : "\\" + folder));
    }
  }
  for (int round = 0; round < 10; ++round) {
    RunRecord run = RunOver(roots);
    const SideScan found = FillSideTable(Side::Extra, run);
    ASSERT_TRUE(found.withinLimit);
    ASSERT_EQ(run.extraFiles.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(run.extraFiles[i].relPath, expected[i]) << round << " " << i;
      ASSERT_EQ(run.extraFiles[i].pairNo, static_cast<int32_t>(1 + 3 * i / expected.size()));
    }
    ASSERT_EQ(found.notices.size(), expectedNotices.size());
    for (size_t i = 0; i < expectedNotices.size(); ++i) {
      ASSERT_TRUE(found.notices[i].ends_with("left out in " + expectedNotices[i]))
          << round << " " << found.notices[i];
    }
  }
}

// The side table holds limit rows for all pairs together: one more file, of
// the first pair or of a later one, ends the scan.
TEST_F(ScanTest, TheSideTableHoldsTheLimitAndNoMore) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> pairs;  // the files below each pair's root
    bool fits;
    size_t rows;  // stored, never more than the limit
  };
  const std::vector<Case> cases = {
      {"below", {{"a", "b"}}, true, 2},
      {"at", {{"a", "b", "c"}}, true, 3},
      {"past", {{"a", "b", "c", "d"}}, false, 3},
      {"past below a subfolder", {{"a", "b", "sub/c", "sub/d"}}, false, 3},
      {"excluded files do not count", {{"a", "b", "c", "d.tmp"}}, true, 3},
      {"a second pair at", {{"a", "b"}, {"c"}}, true, 3},
      {"a second pair past", {{"a", "b"}, {"c", "d"}}, false, 3},
  };
  for (const Case& c : cases) {
    std::vector<std::string> roots;
    for (size_t p = 0; p < c.pairs.size(); ++p) {
      roots.push_back(Folder(std::string(c.name) + " " + std::to_string(p + 1), c.pairs[p]));
    }
    RunRecord run = RunOver(roots);
    EXPECT_EQ(FillSideTable(Side::Extra, run, 3).withinLimit, c.fits) << c.name;
    EXPECT_EQ(run.extraFiles.size(), c.rows) << c.name;
  }
}

}  // namespace
