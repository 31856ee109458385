#include "compare/compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare/partner_search.h"
#include "scan/exclusion.h"
#include "scan/side_tables.h"

namespace {

constexpr double baseAge = 45000.5;

FileEntry File(std::string relPath, int64_t secondsNewer = 0, uint64_t size = 100,
               int32_t pairNo = 1) {
  FileEntry file;
  file.relPath = std::move(relPath);
  file.age = baseAge + static_cast<double>(secondsNewer) / 86400;
  file.size = size;
  file.pairNo = pairNo;
  return file;
}

std::vector<std::string> Paths(const std::vector<ResultEntry>& list) {
  std::vector<std::string> paths;
  for (const ResultEntry& entry : list) paths.push_back(entry.relPath);
  return paths;
}

void UseDefaultRules() {
  ReadRuleLines({":~$", ":~WRL", ".tmp", ".lnk", "/mp3"}, "E:\\t.txt");
}

TEST(ComparePair, AgeDifferencesAndSizes) {
  UseDefaultRules();
  struct Case {
    int64_t internalNewerBy;  // seconds, negative when the extramemory file is newer
    uint64_t internalSize, extraSize;
    PairOutcome outcome;
  };
  const uint64_t fiveGiB = 5ull << 30, oneGiB = 1ull << 30;
  const std::vector<Case> cases = {
      {0, 100, 100, PairOutcome::Equal},
      {0, 1000, 1001, PairOutcome::Conflict},
      {0, fiveGiB, oneGiB, PairOutcome::Conflict},
      {6, 100, 100, PairOutcome::Equal},
      {-6, 100, 101, PairOutcome::Conflict},
      {8, 100, 100, PairOutcome::UpdatedInternal},
      {-8, 100, 100, PairOutcome::UpdatedExtra},
      {-3600, 100, 100, PairOutcome::Equal},
      {3600, 100, 100, PairOutcome::Equal},
      {3594, 100, 100, PairOutcome::Equal},
      {3606, 100, 100, PairOutcome::Equal},
      {3592, 100, 100, PairOutcome::UpdatedInternal},
      {3608, 100, 100, PairOutcome::UpdatedInternal},
      {-3600, 100, 200, PairOutcome::UpdatedExtra},
      {3600, 200, 100, PairOutcome::UpdatedInternal},
      {1800, 100, 100, PairOutcome::UpdatedInternal},
      {-1800, 100, 300, PairOutcome::UpdatedExtra},
      {-86400 * 400, 100, 100, PairOutcome::UpdatedExtra},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComparePair(File("\\a.txt", c.internalNewerBy, c.internalSize),
                          File("\\a.txt", 0, c.extraSize)),
              c.outcome)
        << c.internalNewerBy << " s, sizes " << c.internalSize << " / " << c.extraSize;
  }
}

TEST(ComparePair, NewerSizeOnlyFileIsUpdatedOnlyWhenItsSizeChanged) {
  UseDefaultRules();
  struct Case {
    int64_t internalNewerBy;
    uint64_t internalSize, extraSize;
    PairOutcome outcome;
  };
  const std::vector<Case> cases = {
      {60, 100, 100, PairOutcome::NoList},
      {-60, 100, 100, PairOutcome::NoList},
      {60, 101, 100, PairOutcome::UpdatedInternal},
      {-60, 100, 101, PairOutcome::UpdatedExtra},
      {0, 100, 100, PairOutcome::Equal},
      {2, 100, 101, PairOutcome::Conflict},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComparePair(File("\\Music\\Song.MP3", c.internalNewerBy, c.internalSize),
                          File("\\music\\song.mp3", 0, c.extraSize)),
              c.outcome)
        << c.internalNewerBy << " s, sizes " << c.internalSize << " / " << c.extraSize;
  }
}

void Sides(std::vector<FileEntry> internal, std::vector<FileEntry> extra) {
  UseDefaultRules();
  internalFiles = std::move(internal);
  extraFiles = std::move(extra);
}

TEST(CompareSides, CaseOnlyDuplicatesOnTheInternalSidePairWithTheSameFile) {
  Sides({File("\\Docs\\A.TXT"), File("\\docs\\a.txt", 20)}, {File("\\DOCS\\a.Txt")});
  CompareSides();
  EXPECT_EQ(resultLists.equalCount, 1);
  EXPECT_EQ(Paths(resultLists.updatedInternal), (std::vector<std::string>{"\\docs\\a.txt"}));
  EXPECT_TRUE(resultLists.newInternal.empty());
  EXPECT_TRUE(resultLists.newExtra.empty());
  EXPECT_TRUE(extraFiles[0].matched);
}

TEST(CompareSides, TheFirstOfCaseOnlyExtraDuplicatesIsThePartnerAndTheSecondIsNotNew) {
  Sides({File("\\a.txt", 20)}, {File("\\b.txt"), File("\\A.txt"), File("\\a.TXT", 40)});
  CompareSides();
  EXPECT_EQ(Paths(resultLists.updatedInternal), (std::vector<std::string>{"\\a.txt"}));
  EXPECT_TRUE(resultLists.updatedExtra.empty());
  EXPECT_EQ(Paths(resultLists.newExtra), (std::vector<std::string>{"\\b.txt"}));
  EXPECT_TRUE(extraFiles[1].matched);
  EXPECT_FALSE(extraFiles[2].matched);
}

TEST(CompareSides, UnpairedExtraDuplicatesAreAllNew) {
  Sides({}, {File("\\x.txt"), File("\\X.TXT")});
  CompareSides();
  EXPECT_EQ(Paths(resultLists.newExtra), (std::vector<std::string>{"\\x.txt", "\\X.TXT"}));
}

TEST(CompareSides, CaseOutsideAsciiAndOtherPairsKeepFilesApart) {
  Sides({File("\\\xc4.txt"), File("\\same.txt", 0, 100, 1), File("\\only.txt")},
        {File("\\\xe4.txt"), File("\\same.txt", 0, 100, 2)});
  CompareSides();
  EXPECT_EQ(Paths(resultLists.newInternal),
            (std::vector<std::string>{"\\\xc4.txt", "\\same.txt", "\\only.txt"}));
  EXPECT_EQ(Paths(resultLists.newExtra), (std::vector<std::string>{"\\\xe4.txt", "\\same.txt"}));
  EXPECT_EQ(resultLists.newExtra[1].pairNo, 2);
  EXPECT_EQ(resultLists.equalCount, 0);
}

TEST(CompareSides, ListsKeepTableOrderAndCarryPairAndSize) {
  Sides({File("\\n1", 0, 7, 1), File("\\u", 60, 8, 1), File("\\c", 0, 9, 1), File("\\e", 60, 10, 1),
         File("\\n2", 0, 11, 2)},
        {File("\\e", 0, 5, 1), File("\\x", 0, 4, 2), File("\\U", 0, 3, 1), File("\\C", 0, 2, 1)});
  extraFiles[0].age += 1.0;  // a day newer
  CompareSides();
  ASSERT_EQ(resultLists.newInternal.size(), 2u);
  EXPECT_EQ(resultLists.newInternal[1].pairNo, 2);
  EXPECT_EQ(resultLists.newInternal[1].size, 11u);
  EXPECT_EQ(Paths(resultLists.updatedInternal), (std::vector<std::string>{"\\u"}));
  EXPECT_EQ(Paths(resultLists.updatedExtra), (std::vector<std::string>{"\\e"}));
  EXPECT_EQ(resultLists.updatedExtra[0].size, 5u);
  EXPECT_EQ(resultLists.conflicts, (std::vector<std::string>{"\\c"}));
  EXPECT_EQ(Paths(resultLists.newExtra), (std::vector<std::string>{"\\x"}));
}

TEST(CompareSides, EmptySidesMakeEveryFileNew) {
  Sides({}, {File("\\a"), File("\\b")});
  CompareSides();
  EXPECT_EQ(resultLists.newExtra.size(), 2u);
  Sides({File("\\a")}, {});
  CompareSides();
  EXPECT_EQ(resultLists.newInternal.size(), 1u);
  EXPECT_TRUE(resultLists.newExtra.empty());
}

// The index gives the same partner as a search from the first entry upward.
TEST(PartnerSearch, MatchesTheLinearSearchOnManyCollidingKeys) {
  auto upper = [](std::string text) {
    for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    return text;
  };
  extraFiles.clear();
  std::vector<std::string> keys;
  for (int i = 0; i < 3000; ++i) {
    std::string path = "\\d" + std::to_string(i % 10) + "\\f" + std::to_string(i % 500);
    if (i % 3 == 0) path[1] = 'D';
    extraFiles.push_back(File(path, 0, 1, 1 + i % 2));
    keys.push_back(upper(path));
  }
  IndexExtraFiles();
  auto linear = [&](int32_t pairNo, const std::string& key) -> int64_t {
    for (size_t i = 0; i < extraFiles.size(); ++i) {
      if (extraFiles[i].pairNo == pairNo && keys[i] == key) return static_cast<int64_t>(i);
    }
    return -1;
  };
  int found = 0;
  for (int i = 0; i < 2000; ++i) {
    const int32_t pairNo = 1 + i % 3;
    const std::string path = "\\d" + std::to_string(i % 10) + "\\F" + std::to_string(i % 600);
    const int64_t partner = linear(pairNo, upper(path));
    ASSERT_EQ(FindPartner(pairNo, path), partner) << pairNo << path;
    found += partner >= 0 ? 1 : 0;
  }
  EXPECT_GT(found, 200);
}

}  // namespace
