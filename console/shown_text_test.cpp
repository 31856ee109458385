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

TEST(ShownText, WidthCountsTheCellsOfEachCharacter) {
  struct Case {
    std::string_view text;
    size_t width;
  } cases[] = {
      {"", 0},
      {" 1) a.txt : 0.275 KB", 20},
      {"\xc3\x84rger \xe2\x82\xac", 7},     // two- and three-byte characters
      {"\xe6\x97\xa5\xe6\x9c\xac.txt", 8},  // CJK ideographs take two cells
      {"\xed\x95\x9c\xea\xb8\x80", 4},      // hangul
      {"\xef\xbc\xa1", 2},                  // fullwidth A
      {"\xf0\x9f\x98\x80", 2},              // an emoji
      {"e\xcc\x81t\xc3\xa9", 3},            // a combining accent takes none
      {"\xe4\xb8", 2},                      // a cut character: a cell a byte
      {"\xf0\xa0\x80\x80", 2},              // beyond the basic plane
  };
  for (const Case& c : cases) EXPECT_EQ(ShownWidth(c.text), c.width) << c.text;
}

TEST(ShownText, RowEndWrapsAWideCharacterThatDoesNotFit) {
  const std::string narrow79(79, 'a');
  const std::string wide = "\xe6\x97\xa5";
  struct Case {
    std::string text;
    size_t end;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {std::string(80, 'a'), 80},  // the last row full
      {std::string(81, 'a'), 1},
      {narrow79 + wide, 2},               // the wide one starts the next row
      {std::string(78, 'a') + wide, 80},  // it just fits
      {narrow79 + "\xcc\x81", 79},        // a combining accent stays on its row
  };
  for (const Case& c : cases) EXPECT_EQ(ShownRowEnd(c.text, 80), c.end) << c.text.size();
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
