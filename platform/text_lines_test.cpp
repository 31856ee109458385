/*
 * Checks the line rule in tables of bytes and expected results, first for whole texts and then for
 * a single line. A further test feeds a text byte by byte and expects the same lines as from
 * splitting it whole. The last ones cover joining, with a round trip through splitting, and the
 * UTF-8 check.
 */
#include "platform/text_lines.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
  std::string bytes;
  Lines lines;
};

TEST(SplitTextLines, EndsLinesAtLfOrCrLfDropsLoneCrStopsAtCharacter26) {
  // Literals are broken after \x1a because a hex escape takes in every hex digit that follows,
  // such as the "a" of "after". The text with a NUL needs its length given, 9 bytes with the LF
  // and 8 without, or it would end at the NUL.
  const SplitCase cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\n", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},
      {"\n\n", {"", ""}},
      {"a\rb\r\n", {"ab"}},
      {"one\r", {"one"}},
      {"\r", {}},
      {"one\r\n\x1a"
       "after\r\n",
       {"one"}},
      {"on\x1a"
       "e\n",
       {"on"}},
      {"\x1a", {}},
      {std::string("nul\0byte\n", 9), {std::string("nul\0byte", 8)}},
      {"\xe4\xf6\n", {"\xe4\xf6"}},
      {"\xef\xbb\xbf:~$\r\n", {":~$"}},  // a byte-order mark begins no line
      {"\xef\xbb\xbf", {}},
      {"\xef\xbb\xbf\xef\xbb\xbfx", {"\xef\xbb\xbfx"}},  // only the first is one
      {"a\n\xef\xbb\xbf", {"a", "\xef\xbb\xbf"}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(SplitTextLines(c.bytes), c.lines) << c.bytes;
}

// One input with each field expected of its first line; length stays 0 unless an LF ended the
// line.
struct FirstLineCase {
  std::string bytes;
  std::string text;
  size_t length;
  bool ended;
  bool textEnded;
};

TEST(FirstTextLine, TakesALineOnlyOnceItsLfHasCome) {
  // "one" and "one\r" already give their text but the length 0, as more bytes may follow. In
  // "a\rb\n" the length 4 counts the CR that the text "ab" lacks.
  const FirstLineCase cases[] = {
      {"", "", 0, false, false},
      {"one", "one", 0, false, false},
      {"one\r", "one", 0, false, false},
      {"one\n", "one", 4, true, false},
      {"one\r\ntwo\n", "one", 5, true, false},
      {"a\rb\n", "ab", 4, true, false},
      {"\n\n", "", 1, true, false},
      {"on\x1a"
       "e\n",
       "on", 0, false, true},
      {"\x1a\n", "", 0, false, true},
      {"one\n\x1a", "one", 4, true, false},
  };
  for (const FirstLineCase& c : cases) {
    TextLine line = FirstTextLine(c.bytes);
    EXPECT_EQ(line.text, c.text) << c.bytes;
    EXPECT_EQ(line.length, c.length) << c.bytes;
    EXPECT_EQ(line.ended, c.ended) << c.bytes;
    EXPECT_EQ(line.textEnded, c.textEnded) << c.bytes;
  }
}

// Plays a reader of piped input, which keeps unfinished bytes in pending and asks again after each
// new one.
TEST(FirstTextLine, BytesArrivingOneByOneGiveTheLinesOfTheWholeText) {
  const std::string text =
      "first\r\n\nlone\rcr\nlast\n\x1a"
      "after\n";
  std::string pending;
  Lines taken;
  bool textEnded = false;
  for (char c : text) {
    pending += c;
    TextLine line = FirstTextLine(pending);
    if (line.ended) {
      taken.push_back(line.text);
      // The LF is the byte just added, so this empties pending and the next line starts afresh.
      pending.erase(0, line.length);
    }
    // Without this stop, the 26 would stay at the front of pending and no later byte could end a
    // line.
    if (line.textEnded) {
      textEnded = true;
      break;
    }
  }
  EXPECT_TRUE(textEnded);
  // The two agree because an LF comes right before the 26. Text left unfinished there would be a
  // line for SplitTextLines but is not taken by this loop.
  EXPECT_EQ(taken, SplitTextLines(text));
  EXPECT_EQ(taken, (Lines{"first", "", "lonecr", "last"}));
}

TEST(JoinTextLines, EndsEveryLineWithCrLf) {
  EXPECT_EQ(JoinTextLines({}), "");
  EXPECT_EQ(JoinTextLines({""}), "\r\n");
  EXPECT_EQ(JoinTextLines({"a", "", "b c"}), "a\r\n\r\nb c\r\n");
  // The round trip holds for lines free of CR, LF and character 26, the first not starting with a
  // byte-order mark. The empty line survives because it has its own CR LF.
  Lines lines = {"first", "", "last"};
  EXPECT_EQ(SplitTextLines(JoinTextLines(lines)), lines);
}

}  // namespace

namespace {

TEST(IsValidUtf8, TakesUtf8AndRefusesAnsiBytes) {
  // The refused sequences sit at the edges: C0 AF would spell "/" in two bytes, ED A0 80 is
  // U+D800, the first surrogate, and F4 90 80 80 would be 0x110000, one past the last code point.
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ASCII\r\n", true},
      {"\xef\xbb\xbf\xc3\x84rger \xd0\xb0 \xe6\x97\xa5 \xf0\x9f\x98\x80", true},
      {"\xc4rger", false},          // Ä in an ANSI code page
      {"\xc3", false},              // cut short
      {"\xc0\xaf", false},          // overlong
      {"\xed\xa0\x80", false},      // a surrogate
      {"\xf4\x90\x80\x80", false},  // past U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

}  // namespace
