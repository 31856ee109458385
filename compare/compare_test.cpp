/*
 * Tests the comparison of an internal and an extramemory file table on three levels: ComparePair
 * on one pair of files, FillResultLists and CompareSides on a whole run, and the partner index on
 * its own. File makes the entries and Sides puts them into a RunRecord together with the exclusion
 * rules; the comparison then fills the run's result lists and marks the extramemory files it
 * paired. In ComparePair and Sides the internal side comes first, so swapping the arguments swaps
 * the meaning of an update.
 */
#include "compare/compare.h"

#include <gtest/gtest.h>

#include <algorithm>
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
  // The returned view points into the stored string, so that string must not move. A deque leaves
  // its elements in place when it grows at the end; a vector would move them, and short texts kept
  // inside the string object would move along.
  static std::deque<std::string> texts;
  return texts.emplace_back(std::move(text));
}

// Two files made with the defaults agree in age, size and pair, so a test names just what it wants
// to differ. A negative secondsNewer makes the file older than baseAge.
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
  // The two sizes differ by 4 GiB, exactly 2 to the power 32, so their low 32 bits are the same; a
  // comparison cut to 32 bits would call them equal.
  const uint64_t fiveGiB = 5ull << 30, oneGiB = 1ull << 30;
  // The bounds are pinned from both sides: 6 s apart is still the same age and 8 s is not. A shift
  // of one hour gets the same tolerance, so 3594 and 3606 s are equal while 3592 and 3608 s are
  // not, but only when the sizes agree: 3600 s with sizes 200 and 100 is an update. At the same
  // age a different size is a conflict.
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

// The same 60 s difference at equal sizes is an update without rules and lands in no list once a
// rule names the suffix, so .mp3 is not size-only by itself.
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

// A file shown with its pair number when that is not 1.
std::string Shown(int32_t pairNo, std::string_view relPath) {
  return (pairNo == 1 ? "" : std::to_string(pairNo) + ":") + std::string(relPath);
}

// Names that differ only in case. Every internal file is a minute newer, so
// each pair shows as an updated internal file with its partner.
TEST(FillResultLists, NamesThatDifferOnlyInCasePairByExactNameOrNotAtAll) {
  struct Case {
    const char* what;
    std::vector<FileEntry> internal, extra;
    std::vector<std::string> pairs;    // internal>extra, sorted
    std::vector<std::string> leftOut;  // one line a key: internal files, then extramemory files
    std::vector<std::string> newInternal = {}, newExtra = {};
  };
  // 60 s lies past the 6 s that still count as the same age. An equal pair would only raise
  // equalCount, and its partner could not be seen.
  auto in = [](std::string relPath, int32_t pairNo = 1) { return File(relPath, 60, 100, pairNo); };
  auto ex = [](std::string relPath, int32_t pairNo = 1) { return File(relPath, 0, 100, pairNo); };
  // A key with one name on each side pairs whatever the case. Once either side has several names
  // for it, only exact names pair and the others are left out, even where a single file remains on
  // each side: of A.txt and a.txt against a.TXT and a.txt, the pair is a.txt, and both A.txt and
  // a.TXT stay out. A key that is missing on one side leaves nothing to choose, so its files are
  // all new.
  const std::vector<Case> cases = {
      {"one name a side, in another case",
       {in("\\a.txt")},
       {ex("\\A.TXT")},
       {"\\a.txt>\\A.TXT"},
       {}},
      {"1 against 2, one of them the same name",
       {in("\\a.txt")},
       {ex("\\A.txt"), ex("\\a.txt")},
       {"\\a.txt>\\a.txt"},
       {"\\A.txt"}},
      {"1 against 2, neither the same name",
       {in("\\a.txt")},
       {ex("\\A.txt"), ex("\\a.TXT")},
       {},
       {"\\a.txt \\A.txt \\a.TXT"}},
      {"2 against 1, one of them the same name",
       {in("\\A.txt"), in("\\a.txt")},
       {ex("\\a.txt")},
       {"\\a.txt>\\a.txt"},
       {"\\A.txt"}},
      {"2 against 1, neither the same name: no one-to-many pair",
       {in("\\A.txt"), in("\\a.txt")},
       {ex("\\a.TXT")},
       {},
       {"\\A.txt \\a.txt \\a.TXT"}},
      {"2 against 2, both the same names",
       {in("\\A.txt"), in("\\a.txt")},
       {ex("\\a.txt"), ex("\\A.txt")},
       {"\\A.txt>\\A.txt", "\\a.txt>\\a.txt"},
       {}},
      {"2 against 2, one the same name: the rest do not pair",
       {in("\\A.txt"), in("\\a.txt")},
       {ex("\\a.TXT"), ex("\\a.txt")},
       {"\\a.txt>\\a.txt"},
       {"\\A.txt \\a.TXT"}},
      {"2 against 2, no same name",
       {in("\\A.txt"), in("\\a.txt")},
       {ex("\\A.TXT"), ex("\\a.TXT")},
       {},
       {"\\A.txt \\a.txt \\A.TXT \\a.TXT"}},
      {"3 against 1",
       {in("\\A.txt"), in("\\a.TXT"), in("\\a.txt")},
       {ex("\\a.TXT")},
       {"\\a.TXT>\\a.TXT"},
       {"\\A.txt \\a.txt"}},
      {"folders that differ only in case",
       {in("\\Docs\\a.txt")},
       {ex("\\docs\\a.txt"), ex("\\Docs\\a.txt")},
       {"\\Docs\\a.txt>\\Docs\\a.txt"},
       {"\\docs\\a.txt"}},
      {"case outside ASCII",  // Ärger, ärger
       {in("\\\xc3\x84rger.txt")},
       {ex("\\\xc3\xa4rger.txt"), ex("\\\xc3\x84rger.txt")},
       {"\\\xc3\x84rger.txt>\\\xc3\x84rger.txt"},
       {"\\\xc3\xa4rger.txt"}},
      {"the same key in another pair pairs on its own",
       {in("\\a.txt"), in("\\a.txt", 2)},
       {ex("\\A.TXT", 2), ex("\\A.txt"), ex("\\a.txt")},
       {"2:\\a.txt>2:\\A.TXT", "\\a.txt>\\a.txt"},
       {"\\A.txt"}},
      {"several keys, one line each in the order of the internal side",
       {in("\\b.txt"), in("\\c.txt"), in("\\a.txt"), in("\\B.txt", 2)},
       {ex("\\A.txt"), ex("\\a.TXT"), ex("\\c.txt"), ex("\\B.txt"), ex("\\b.TXT"), ex("\\b.txt", 2),
        ex("\\b.TXT", 2), ex("\\x.txt")},
       {"\\c.txt>\\c.txt"},
       {"\\b.txt \\B.txt \\b.TXT", "\\a.txt \\A.txt \\a.TXT", "2:\\B.txt 2:\\b.txt 2:\\b.TXT"},
       {},
       {"\\x.txt"}},
      {"several names and nothing on the other side: all new",
       {in("\\x"), in("\\X")},
       {ex("\\y"), ex("\\Y")},
       {},
       {},
       {"\\x", "\\X"},
       {"\\y", "\\Y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunRecord run = Sides(c.internal, c.extra);
    std::vector<CaseTwinsLeftOut> leftOut;
    // The result is false when a list would pass its capacity, and the lists are then incomplete,
    // so the test stops here rather than compare them.
    ASSERT_TRUE(FillResultLists(run, resultCapacity, &leftOut));
    const ResultLists& lists = run.resultLists;
    std::vector<std::string> pairs, leftOutLines;
    for (const ResultEntry& entry : lists.updatedInternal) {
      pairs.push_back(Shown(entry.pairNo, entry.relPath) + ">" +
                      Shown(entry.pairNo, entry.partnerPath));
    }
    // The expected pairs are written sorted, so the order of the list is not part of this test;
    // the left-out lines are compared unsorted, as their order by key is.
    std::sort(pairs.begin(), pairs.end());
    for (const CaseTwinsLeftOut& key : leftOut) {
      std::string line;
      for (const auto* paths : {&key.internalPaths, &key.extraPaths}) {
        for (std::string_view path : *paths) {
          line += (line.empty() ? "" : " ") + Shown(key.pairNo, path);
        }
      }
      leftOutLines.push_back(line);
    }
    EXPECT_EQ(pairs, c.pairs);
    EXPECT_EQ(leftOutLines, c.leftOut);
    EXPECT_EQ(Paths(lists.newInternal), c.newInternal);
    EXPECT_EQ(Paths(lists.newExtra), c.newExtra);
    EXPECT_TRUE(lists.updatedExtra.empty());
    // A paired extramemory file is marked, and no other.
    size_t matched = 0;
    for (const FileEntry& extra : run.extraFiles) matched += extra.matched ? 1 : 0;
    EXPECT_EQ(matched, c.pairs.size());
  }
}

// A file left out is neither equal nor in conflict, and is offered for no copy.
TEST(FillResultLists, FilesLeftOutCountAsNothing) {
  // Key a has an exact pair of equal files, and A.txt with size 7 would be a conflict if it were
  // paired with a.txt. Key b has no exact name, so its three files stay out although B.txt is a
  // minute newer than b.TXT. That makes four files left out under two keys.
  RunRecord run = Sides({File("\\a.txt"), File("\\A.txt", 0, 7), File("\\B.txt", 60)},
                        {File("\\a.txt"), File("\\b.txt", 60), File("\\b.TXT")});
  std::vector<CaseTwinsLeftOut> leftOut;
  ASSERT_TRUE(FillResultLists(run, resultCapacity, &leftOut));
  const ResultLists& lists = run.resultLists;
  EXPECT_EQ(lists.equalCount, 1);
  EXPECT_TRUE(lists.conflicts.empty());
  EXPECT_TRUE(lists.updatedInternal.empty());
  EXPECT_TRUE(lists.updatedExtra.empty());
  EXPECT_TRUE(lists.newInternal.empty());
  EXPECT_TRUE(lists.newExtra.empty());
  EXPECT_EQ(leftOut.size(), 2u);
}

// With no internal file under the key there is no partner to choose, so names that differ only in
// case are both new and keep their table order.
TEST(CompareSides, UnpairedExtraDuplicatesAreAllNew) {
  RunRecord run = Sides({}, {File("\\x.txt"), File("\\X.TXT")});
  CompareSides(run);
  EXPECT_EQ(Paths(run.resultLists.newExtra), (std::vector<std::string>{"\\x.txt", "\\X.TXT"}));
}

TEST(CompareSides, CaseOutsideAsciiAndOtherPairsKeepFilesApart) {
  // The lone bytes C4 and E4 are not valid UTF-8 before a dot and get different keys, unlike the
  // UTF-8 letters in the case table above, which share one. The two same.txt agree in path, age
  // and size but belong to pair 1 and pair 2, so each is new on its side.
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
  // All nine sizes differ, so a size in a list tells which file it came from: the updated
  // extramemory e carries its own 5 and not the internal 10, and the conflict c carries the
  // internal 9 and not 2.
  RunRecord run = Sides(
      {File("\\n1", 0, 7, 1), File("\\u", 60, 8, 1), File("\\c", 0, 9, 2), File("\\e", 60, 10, 1),
       File("\\n2", 0, 11, 2)},
      {File("\\e", 0, 5, 1), File("\\x", 0, 4, 2), File("\\U", 0, 3, 1), File("\\C", 0, 2, 2)});
  // The internal e is already 60 s newer, so the extramemory file ends up 86340 s ahead and the
  // pair becomes an updated extramemory file.
  run.extraFiles[0].age += 1.0;  // a day newer
  CompareSides(run);
  const ResultLists& lists = run.resultLists;
  ASSERT_EQ(lists.newInternal.size(), 2u);
  EXPECT_EQ(lists.newInternal[1].pairNo, 2);
  EXPECT_EQ(lists.newInternal[1].size, 11u);
  EXPECT_EQ(Paths(lists.updatedInternal), (std::vector<std::string>{"\\u"}));
  EXPECT_EQ(Paths(lists.updatedExtra), (std::vector<std::string>{"\\e"}));
  EXPECT_EQ(lists.updatedExtra[0].size, 5u);
  EXPECT_EQ(Paths(lists.conflicts), (std::vector<std::string>{"\\c"}));
  EXPECT_EQ(lists.conflicts[0].pairNo, 2);
  EXPECT_EQ(lists.conflicts[0].size, 9u);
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
  // The first comparison has paired \a and marked the extramemory file. A mark or list carried
  // over into the second one would keep \a out of newExtra or leave it in updatedInternal.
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
    // When a list is full, the entries made so far stay: four new files at capacity 3 end with
    // false and 3 listed.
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
  // i % 500 settles the folder, the file and the pair, as 500 is a multiple of both 10 and 2, so
  // the 3000 entries share 500 keys, six entries each. Since 500 is no multiple of 3, each key
  // comes with both d and D.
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
  // Every entry after the first of its key is named with that first one.
  std::vector<std::pair<uint32_t, uint32_t>> later;
  for (size_t i = 0; i < extraFiles.size(); ++i) {
    // Never -1 here: the search meets entry i itself at the latest.
    const auto first = static_cast<size_t>(linear(extraFiles[i].pairNo, keys[i]));
    if (first != i) later.emplace_back(first, i);
  }
  EXPECT_EQ(index.laterOfKey, later);
  int found = 0;
  // Pair 3 and file numbers from 500 up do not occur in the table, so misses are tested as well as
  // hits. A hit needs i % 600 below 500 and i % 6 of 0 or 1, where 1 + i % 3 is the pair the table
  // gives that path; that makes 572 of the 2000.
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
  // The smallest index has 16 empty slots, so the probe stops at its first slot, whose 0 turns
  // into -1.
  EXPECT_EQ(FindPartner(IndexExtraFiles(none), 1, "\\a"), -1);
}

}  // namespace
