#include <gtest/gtest.h>

#include "console/shown_text.h"

namespace {

TEST(ShownText, ControlCharactersBecomeQuestionMarks) {
  struct Case {
    std::string_view text, shown;
  } cases[] = {
      {"plain name.txt", "plain name.txt"},
      {std::string_view("a\0b", 3), "a?b"},
      {"\x1b[2Jwiped", "?[2Jwiped"},
      {"bell\a tab\t cr\r lf\n", "bell? tab? cr? lf?"},
      {"del\x7f", "del?"},
      {"\x1f \x20", "?  "},
      {"\xc2\x9b"
       "31m",
       "?31m"},                                          // C1 CSI in UTF-8
      {"\xc2\x80\xc2\x9f", "??"},                        // first and last C1
      {"\xc2\xa0\xc3\xa4rger", "\xc2\xa0\xc3\xa4rger"},  // NBSP and a-umlaut stay
      {"\xe2\x82\xac \xc4\x85", "\xe2\x82\xac \xc4\x85"},
      {"end\xc2", "end\xc2"},  // a cut character is no control
  };
  for (const Case& c : cases) EXPECT_EQ(ShownText(c.text), c.shown) << c.text;
}

TEST(ShownText, WidthCountsCharactersNotBytes) {
  EXPECT_EQ(ShownWidth(""), 0u);
  EXPECT_EQ(ShownWidth(" 1) a.txt : 0.275 KB"), 20u);
  EXPECT_EQ(ShownWidth("\xc3\x84rger \xe2\x82\xac"), 7u);
}

TEST(WholeCharactersLength, LeavesACutCharacterForItsRest) {
  struct Case {
    std::string_view text;
    size_t length;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"a\xc3\xa4", 3},  // whole
      {"a\xc3", 1},      // two-byte character cut after its start
      {"a\xe2\x82", 1},  // three-byte character cut
      {"a\xe2\x82\xac", 4},
      {"a\xf0\x9f\x98", 1},  // four-byte character cut
      {"a\xf0\x9f\x98\x80", 5},
      {"a\x82\x82\x82\x82", 5},  // stray continuation bytes are no character to wait for
  };
  for (const Case& c : cases) EXPECT_EQ(WholeCharactersLength(c.text), c.length) << c.text;
}

}  // namespace
