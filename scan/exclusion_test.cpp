#include "scan/exclusion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// The five lines that give the default rules.
const Texts defaultLines = {":~$", ":~WRL", ".tmp", ".lnk", "/mp3"};

TEST(RuleLines, EachFirstCharacterFillsItsList) {
  struct Case {
    std::string line;
    Texts prefixes, suffixes, sizeOnly;
  };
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
    ReadRuleLines({c.line}, "E:\\twinfoldtaboo.txt");
    EXPECT_EQ(exclusionRules.namePrefixes, c.prefixes) << c.line;
    EXPECT_EQ(exclusionRules.excludedSuffixes, c.suffixes) << c.line;
    EXPECT_EQ(exclusionRules.sizeOnlySuffixes, c.sizeOnly) << c.line;
  }
}

TEST(RuleLines, KeepFileOrderAndReplaceEarlierRules) {
  ReadRuleLines(defaultLines, "E:\\twinfoldtaboo.txt");
  ReadRuleLines({".b", ":z", ".a", "/x", ":y"}, "E:\\twinfoldtaboo.txt");
  EXPECT_EQ(exclusionRules.namePrefixes, (Texts{"Z", "Y"}));
  EXPECT_EQ(exclusionRules.excludedSuffixes, (Texts{".B", ".A"}));
  EXPECT_EQ(exclusionRules.sizeOnlySuffixes, (Texts{".X"}));
}

TEST(RuleLines, NoLinesLeaveEveryListEmpty) {
  ReadRuleLines(defaultLines, "E:\\twinfoldtaboo.txt");
  ReadRuleLines({}, "E:\\twinfoldtaboo.txt");
  EXPECT_TRUE(exclusionRules.namePrefixes.empty());
  EXPECT_FALSE(IsExcludedName("~$x.tmp"));
  EXPECT_FALSE(IsSizeOnly("\\a.mp3"));
}

TEST(RuleLines, AThousandRulesOfOneKindFit) {
  ReadRuleLines(Texts(ruleCapacity, ".x"), "E:\\twinfoldtaboo.txt");
  EXPECT_EQ(exclusionRules.excludedSuffixes.size(), static_cast<size_t>(ruleCapacity));
}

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

TEST(DefaultRules, ExcludeByNameAndMarkSizeOnlyByRelPath) {
  ReadRuleLines(defaultLines, "E:\\twinfoldtaboo.txt");
  for (const char* name : {"Report.TMP", "x.lnk", "~WRL0001.tmp", "~$", "~wrlx", "~$doc.docx"}) {
    EXPECT_TRUE(IsExcludedName(name)) << name;
  }
  for (const char* name : {"tmp", "a.tmpx", "notes.mp3", "~", "a~$.doc"}) {
    EXPECT_FALSE(IsExcludedName(name)) << name;
  }
  EXPECT_TRUE(IsSizeOnly("\\music\\song.mp3"));
  EXPECT_TRUE(IsSizeOnly("\\music\\SONG.Mp3"));
  EXPECT_FALSE(IsSizeOnly("\\music\\song.mp3x"));
  EXPECT_FALSE(IsSizeOnly("\\music.mp3\\song.wav"));
}

}  // namespace
