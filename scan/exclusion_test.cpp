/*
 * Checks how rule lines are sorted into the three lists and how names and paths are then matched
 * against them. The parsing tests hand their lines straight to ReadRuleLines, so they need no file
 * on disk. The default rules are reached through LoadExclusionRules, with an active root that
 * holds no exclusion file.
 */
#include "scan/exclusion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// The five lines that give the default rules.
const Texts defaultLines = {":~$", ":~WRL", ".tmp", ".lnk", "/mp3"};

// Expected texts are upper case because a line is upper-cased before it is read, and '.' and '/'
// rules gain a leading dot, which is why "/.mp3" ends up with two.
TEST(RuleLines, EachFirstCharacterFillsItsList) {
  struct Case {
    std::string line;
    Texts prefixes, suffixes, sizeOnly;
  };
  // Longer than the 99 characters a ':' rule keeps, while a '.' rule keeps them all; the '/' limit
  // of 999 needs the longer line below.
  const std::string longText(149, 'x');
  const std::vector<Case> cases = {
      {":", {}, {}, {}},
      {":a", {"A"}, {}, {}},
      {" :~$", {}, {}, {}},
      {"", {}, {}, {}},
      {"x.tmp", {}, {}, {}},
      {"1.tmp", {}, {}, {}},
      {".tmp ", {}, {".TMP "}, {}},
      {".", {}, {}, {}},
      {"/mp3", {}, {}, {".MP3"}},
      {"/.mp3", {}, {}, {"..MP3"}},
      {"/", {}, {}, {}},
      {":~wrl\xe4", {"~WRL\xe4"}, {}, {}},
      {":" + longText, {std::string(99, 'X')}, {}, {}},
      {"." + longText, {}, {"." + std::string(149, 'X')}, {}},
      {"/" + std::string(1200, 'y'), {}, {}, {"." + std::string(999, 'Y')}},
  };
  for (const Case& c : cases) {
    ExclusionRules rules;
    // Lines that are no rule are skipped and still give true; false is kept for a full list.
    EXPECT_TRUE(ReadRuleLines({c.line}, rules)) << c.line;
    EXPECT_EQ(rules.namePrefixes, c.prefixes) << c.line;
    EXPECT_EQ(rules.excludedSuffixes, c.suffixes) << c.line;
    EXPECT_EQ(rules.sizeOnlySuffixes, c.sizeOnly) << c.line;
  }
}

TEST(RuleLines, KeepFileOrderAndReplaceEarlierRules) {
  ExclusionRules rules;
  // Fills every list first, so that a rule surviving the second call would show.
  ReadRuleLines(defaultLines, rules);
  ReadRuleLines({".b", ":z", ".a", "/x", ":y"}, rules);
  EXPECT_EQ(rules.namePrefixes, (Texts{"Z", "Y"}));
  EXPECT_EQ(rules.excludedSuffixes, (Texts{".B", ".A"}));
  EXPECT_EQ(rules.sizeOnlySuffixes, (Texts{".X"}));
}

TEST(RuleLines, NoLinesLeaveEveryListEmpty) {
  ExclusionRules rules;
  ReadRuleLines(defaultLines, rules);
  ReadRuleLines({}, rules);
  EXPECT_TRUE(rules.namePrefixes.empty());
  // The default rules would catch both of these names, so a match here would mean that old rules
  // were kept.
  EXPECT_FALSE(IsExcludedName("~$x.tmp", rules));
  EXPECT_FALSE(IsSizeOnly("\\a.mp3", rules));
}

// Each list holds capacity rules; one more of any kind fails, whatever the
// other lists hold.
TEST(RuleLines, EachListHoldsItsCapacityAndNoMore) {
  struct Case {
    Texts lines;
    bool fits;
  };
  const std::vector<Case> cases = {
      {{".a", ".b"}, true},
      {{".a", ".b", ".c"}, true},
      {{".a", ".b", ".c", ".d"}, false},
      {{":a", ":b", ":c", ":d"}, false},
      {{"/a", "/b", "/c", "/d"}, false},
      {{".a", ".b", ".c", ":a", ":b", ":c", "/a", "/b", "/c"}, true},
      {{".a", ":a", ".b", "x", ".c", ":b", ".d"}, false},
  };
  for (const Case& c : cases) {
    ExclusionRules rules;
    EXPECT_EQ(ReadRuleLines(c.lines, rules, 3), c.fits) << c.lines.size() << " lines";
    // The capacity is tested before a rule is added, so even a failed read leaves no fourth entry.
    EXPECT_LE(rules.excludedSuffixes.size(), 3u);
  }
  ExclusionRules rules;
  // Equal lines are not merged: 1000 copies fill the list and one more fails.
  EXPECT_TRUE(ReadRuleLines(Texts(ruleCapacity, ".x"), rules));
  EXPECT_FALSE(ReadRuleLines(Texts(ruleCapacity + 1, ".x"), rules));
}

// A rule longer than the text must be turned down before the ends are compared, as the subtraction
// of the sizes in EndsWithText would otherwise wrap around.
TEST(TextTests, IgnoreAsciiCaseAndRejectLongerRules) {
  struct Case {
    std::string rule, text;
    bool starts, ends;
  };
  const std::vector<Case> cases = {
      {"~$", "~$", true, true},    {"~$", "~", false, false},
      {"ab", "ABc", true, false},  {"bC", "aBc", false, true},
      {"", "", true, true},        {"\xc4", "\xe4", false, false},  // outside ASCII case is kept
      {"abc", "ab", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartsWithText(c.rule, c.text), c.starts) << c.rule << " / " << c.text;
    EXPECT_EQ(EndsWithText(c.rule, c.text), c.ends) << c.rule << " / " << c.text;
  }
}

// Without an exclusion file in the active root the default rules apply.
ExclusionRules RulesWithoutAFile() {
  RunRecord run;
  // The root ends in a backslash because the file's name is appended to it directly.
  run.activeRoot = "no-such-folder\\";
  LoadExclusionRules(run);
  return run.exclusionRules;
}

TEST(DefaultRules, ExcludeByNameAndMarkSizeOnlyByRelPath) {
  const ExclusionRules rules = RulesWithoutAFile();
  for (const char* name : {"Report.TMP", "x.lnk", "~WRL0001.tmp", "~$", "~wrlx", "~$doc.docx"}) {
    EXPECT_TRUE(IsExcludedName(name, rules)) << name;
  }
  // Near misses: "tmp" lacks the dot, "~" is shorter than either prefix, "a~$.doc" holds one but
  // not at its start, and "notes.mp3" meets a size-only rule, which excludes nothing.
  for (const char* name : {"tmp", "a.tmpx", "notes.mp3", "~", "a~$.doc"}) {
    EXPECT_FALSE(IsExcludedName(name, rules)) << name;
  }
  EXPECT_TRUE(IsSizeOnly("\\music\\song.mp3", rules));
  EXPECT_TRUE(IsSizeOnly("\\music\\SONG.Mp3", rules));
  EXPECT_FALSE(IsSizeOnly("\\music\\song.mp3x", rules));
  // Only the end of the whole path counts, so a folder named like a rule marks none of its files.
  EXPECT_FALSE(IsSizeOnly("\\music.mp3\\song.wav", rules));
}

}  // namespace
