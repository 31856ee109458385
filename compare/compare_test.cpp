#include "compare/compare.h"

#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <string>
#include <vector>

#include "compare/partner_search.h"
#include "scan/exclusion.h"

namespace {

constexpr double baseAge = 45000.5;

// The rows' paths, kept for the whole test program as a path store would.
std::string_view Kept(std::string text) {
  static std::deque<std::string> texts;
  return texts.emplace_back(std::move(text));
}

FileEntry File(std::string relPath, int64_t secondsNewer = 0, uint64_t size = 100,
               int32_t pairNo = 1) {
  FileEntry file;
  file.relPath = Kept(std::move(relPath));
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

ExclusionRules DefaultRules() {
  ExclusionRules rules;
  ReadRuleLines({":~$", ":~WRL", ".tmp", ".lnk", "/mp3"}, rules);
  return rules;
}

TEST(ComparePair, AgeDifferencesSizesAndSizeOnlyFiles) {
  const ExclusionRules rules = DefaultRules();
  struct Case {
    const char* relPath;      // the same on both sides but for the case of size-only files
    int64_t internalNewerBy;  // seconds, negative when the extramemory file is newer
    uint64_t internalSize, extraSize;
    PairOutcome outcome;
  };
  const uint64_t fiveGiB = 5ull << 30, oneGiB = 1ull << 30;
  const Case cases[] = {
      {"\\a.txt", 0, 100, 100, PairOutcome::Equal},
      {"\\a.txt", 0, 1000, 1001, PairOutcome::Conflict},
      {"\\a.txt", 0, fiveGiB, oneGiB, PairOutcome::Conflict},
      {"\\a.txt", 6, 100, 100, PairOutcome::Equal},
      {"\\a.txt", -6, 100, 101, PairOutcome::Conflict},
      {"\\a.txt", 8, 100, 100, PairOutcome::UpdatedInternal},
      {"\\a.txt", -8, 100, 100, PairOutcome::UpdatedExtra},
      {"\\a.txt", -3600, 100, 100, PairOutcome::Equal},
      {"\\a.txt", 3600, 100, 100, PairOutcome::Equal},
      {"\\a.txt", 3594, 100, 100, PairOutcome::Equal},
      {"\\a.txt", 3606, 100, 100, PairOutcome::Equal},
      {"\\a.txt", 3592, 100, 100, PairOutcome::UpdatedInternal},
      {"\\a.txt", 3608, 100, 100, PairOutcome::UpdatedInternal},
      {"\\a.txt", -3600, 100, 200, PairOutcome::UpdatedExtra},
      {"\\a.txt", 3600, 200, 100, PairOutcome::UpdatedInternal},
      {"\\a.txt", 1800, 100, 100, PairOutcome::UpdatedInternal},
      {"\\a.txt", -1800, 100, 300, PairOutcome::UpdatedExtra},
      {"\\a.txt", -86400 * 400, 100, 100, PairOutcome::UpdatedExtra},
      // A newer size-only file is updated only when its size changed.
      {"\\Music\\Song.MP3", 60, 100, 100, PairOutcome::NoList},
      {"\\Music\\Song.MP3", -60, 100, 100, PairOutcome::NoList},
      {"\\Music\\Song.MP3", 60, 101, 100, PairOutcome::UpdatedInternal},
      {"\\Music\\Song.MP3", -60, 100, 101, PairOutcome::UpdatedExtra},
      {"\\Music\\Song.MP3", 0, 100, 100, PairOutcome::Equal},
      {"\\Music\\Song.MP3", 2, 100, 101, PairOutcome::Conflict},
  };
  for (const Case& c : cases) {
    // The extramemory side spells the path in lower case: the test of a
    // size-only suffix ignores case on both sides.
    std::string extraPath = c.relPath;
    for (char& ch : extraPath) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(ComparePair(File(c.relPath, c.internalNewerBy, c.internalSize),
                          File(extraPath, 0, c.extraSize), rules),
              c.outcome)
        << c.relPath << ' ' << c.internalNewerBy << " s, sizes " << c.internalSize << " / "
        << c.extraSize;
  }
}

TEST(ComparePair, TheRulesHandedInDecideWhatIsSizeOnly) {
  ExclusionRules noRules;
  EXPECT_EQ(ComparePair(File("\\a.mp3", 60), File("\\a.mp3"), noRules),
            PairOutcome::UpdatedInternal);
  ExclusionRules wavOnly;
  ReadRuleLines({"/wav"}, wavOnly);
  EXPECT_EQ(ComparePair(File("\\a.wav", 60), File("\\a.wav"), wavOnly), PairOutcome::NoList);
}

RunRecord Sides(std::vector<FileEntry> internal, std::vector<FileEntry> extra) {
  RunRecord run;
  run.exclusionRules = DefaultRules();
  run.internalFiles = std::move(internal);
  run.extraFiles = std::move(extra);
  return run;
}

TEST(CompareSides, CaseOnlyDuplicatesOnTheInternalSidePairWithTheSameFile) {
  RunRecord run =
      Sides({File("\\Docs\\A.TXT"), File("\\docs\\a.txt", 20)}, {File("\\DOCS\\a.Txt")});
  CompareSides(run);
  EXPECT_EQ(run.resultLists.equalCount, 1);
  EXPECT_EQ(Paths(run.resultLists.updatedInternal), (std::vector<std::string>{"\\docs\\a.txt"}));
  EXPECT_TRUE(run.resultLists.newInternal.empty());
  EXPECT_TRUE(run.resultLists.newExtra.empty());
  EXPECT_TRUE(run.extraFiles[0].matched);
}

TEST(CompareSides, TheFirstOfCaseOnlyExtraDuplicatesIsThePartnerAndTheSecondIsNotNew) {
  RunRecord run =
      Sides({File("\\a.txt", 20)}, {File("\\b.txt"), File("\\A.txt"), File("\\a.TXT", 40)});
  CompareSides(run);
  EXPECT_EQ(Paths(run.resultLists.updatedInternal), (std::vector<std::string>{"\\a.txt"}));
  EXPECT_TRUE(run.resultLists.updatedExtra.empty());
  EXPECT_EQ(Paths(run.resultLists.newExtra), (std::vector<std::string>{"\\b.txt"}));
  EXPECT_TRUE(run.extraFiles[1].matched);
  EXPECT_FALSE(run.extraFiles[2].matched);
}

TEST(CompareSides, UnpairedExtraDuplicatesAreAllNew) {
  RunRecord run = Sides({}, {File("\\x.txt"), File("\\X.TXT")});
  CompareSides(run);
  EXPECT_EQ(Paths(run.resultLists.newExtra), (std::vector<std::string>{"\\x.txt", "\\X.TXT"}));
}

TEST(CompareSides, CaseOutsideAsciiAndOtherPairsKeepFilesApart) {
  RunRecord run = Sides({File("\\\xc4.txt"), File("\\same.txt", 0, 100, 1), File("\\only.txt")},
                        {File("\\\xe4.txt"), File("\\same.txt", 0, 100, 2)});
  CompareSides(run);
  EXPECT_EQ(Paths(run.resultLists.newInternal),
            (std::vector<std::string>{"\\\xc4.txt", "\\same.txt", "\\only.txt"}));
  EXPECT_EQ(Paths(run.resultLists.newExtra),
            (std::vector<std::string>{"\\\xe4.txt", "\\same.txt"}));
  EXPECT_EQ(run.resultLists.newExtra[1].pairNo, 2);
  EXPECT_EQ(run.resultLists.equalCount, 0);
}

TEST(CompareSides, ListsKeepTableOrderAndCarryPairAndSize) {
  RunRecord run = Sides(
      {File("\\n1", 0, 7, 1), File("\\u", 60, 8, 1), File("\\c", 0, 9, 1), File("\\e", 60, 10, 1),
       File("\\n2", 0, 11, 2)},
      {File("\\e", 0, 5, 1), File("\\x", 0, 4, 2), File("\\U", 0, 3, 1), File("\\C", 0, 2, 1)});
  run.extraFiles[0].age += 1.0;  // a day newer
  CompareSides(run);
  const ResultLists& lists = run.resultLists;
  ASSERT_EQ(lists.newInternal.size(), 2u);
  EXPECT_EQ(lists.newInternal[1].pairNo, 2);
  EXPECT_EQ(lists.newInternal[1].size, 11u);
  EXPECT_EQ(Paths(lists.updatedInternal), (std::vector<std::string>{"\\u"}));
  EXPECT_EQ(Paths(lists.updatedExtra), (std::vector<std::string>{"\\e"}));
  EXPECT_EQ(lists.updatedExtra[0].size, 5u);
  EXPECT_EQ(lists.conflicts, (std::vector<std::string>{"\\c"}));
  EXPECT_EQ(Paths(lists.newExtra), (std::vector<std::string>{"\\x"}));
}

TEST(CompareSides, EmptySidesMakeEveryFileNew) {
  RunRecord run = Sides({}, {File("\\a"), File("\\b")});
  CompareSides(run);
  EXPECT_EQ(run.resultLists.newExtra.size(), 2u);
  run = Sides({File("\\a")}, {});
  CompareSides(run);
  EXPECT_EQ(run.resultLists.newInternal.size(), 1u);
  EXPECT_TRUE(run.resultLists.newExtra.empty());
}

TEST(CompareSides, ASecondComparisonStartsFromEmptyListsAndUnmatchedFiles) {
  RunRecord run = Sides({File("\\a", 60)}, {File("\\a"), File("\\b")});
  CompareSides(run);
  run.internalFiles.clear();
  CompareSides(run);
  EXPECT_TRUE(run.resultLists.updatedInternal.empty());
  EXPECT_EQ(Paths(run.resultLists.newExtra), (std::vector<std::string>{"\\a", "\\b"}));
}

// Each list, conflicts included, holds capacity entries; one more ends the
// comparison at once. The files of a second pair go to the same lists.
TEST(FillResultLists, EachListHoldsItsCapacityAndNoMore) {
  struct Case {
    const char* what;
    std::vector<FileEntry> internal, extra;
    bool fits;
    size_t listed;  // entries in all lists together
  };
  const std::vector<FileEntry> three = {File("\\a"), File("\\b"), File("\\c")};
  const std::vector<FileEntry> four = {File("\\a"), File("\\b"), File("\\c"), File("\\d")};
  const std::vector<FileEntry> fourNewer = {File("\\a", 60), File("\\b", 60), File("\\c", 60),
                                            File("\\d", 60)};
  const std::vector<FileEntry> threeNewer(fourNewer.begin(), fourNewer.end() - 1);
  const std::vector<FileEntry> fourOtherSize = {File("\\a", 0, 1), File("\\b", 0, 1),
                                                File("\\c", 0, 1), File("\\d", 0, 1)};
  const std::vector<FileEntry> threeOtherSize(fourOtherSize.begin(), fourOtherSize.end() - 1);
  const std::vector<Case> cases = {
      {"new, one below", {File("\\a"), File("\\b")}, {}, true, 2},
      {"new, at", three, {}, true, 3},
      {"new, one past", four, {}, false, 3},
      {"new, a second pair adds to the list",
       {File("\\a"), File("\\b"), File("\\a", 0, 100, 2), File("\\b", 0, 100, 2)},
       {},
       false,
       3},
      {"new on both sides, each list at", three, {File("\\x"), File("\\y"), File("\\z")}, true, 6},
      {"new extra, at", {}, three, true, 3},
      {"new extra, one past", {}, four, false, 3},
      {"updated, at", threeNewer, three, true, 3},
      {"updated, one past", fourNewer, four, false, 3},
      {"updated extra, at", three, threeNewer, true, 3},
      {"updated extra, one past", four, fourNewer, false, 3},
      {"conflicts, at", three, threeOtherSize, true, 3},
      {"conflicts, one past", four, fourOtherSize, false, 3},
      {"equal files fill no list", four, four, true, 0},
  };
  for (const Case& c : cases) {
    RunRecord run = Sides(c.internal, c.extra);
    EXPECT_EQ(FillResultLists(run, 3), c.fits) << c.what;
    const ResultLists& lists = run.resultLists;
    EXPECT_EQ(lists.newInternal.size() + lists.updatedInternal.size() + lists.newExtra.size() +
                  lists.updatedExtra.size() + lists.conflicts.size(),
              c.listed)
        << c.what;
  }
}

// The index gives the same partner as a search from the first entry upward.
TEST(PartnerSearch, MatchesTheLinearSearchOnManyCollidingKeys) {
  auto upper = [](std::string text) {
    for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    return text;
  };
  std::vector<FileEntry> extraFiles;
  std::vector<std::string> keys;
  for (int i = 0; i < 3000; ++i) {
    std::string path = "\\d" + std::to_string(i % 10) + "\\f" + std::to_string(i % 500);
    if (i % 3 == 0) path[1] = 'D';
    extraFiles.push_back(File(path, 0, 1, 1 + i % 2));
    keys.push_back(upper(path));
  }
  const PartnerIndex index = IndexExtraFiles(extraFiles);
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
    ASSERT_EQ(FindPartner(index, pairNo, path), partner) << pairNo << path;
    found += partner >= 0 ? 1 : 0;
  }
  EXPECT_GT(found, 200);
}

TEST(PartnerSearch, AnEmptyTableHasNoPartner) {
  const std::vector<FileEntry> none;
  EXPECT_EQ(FindPartner(IndexExtraFiles(none), 1, "\\a"), -1);
}

}  // namespace
