/*
 * Checks SizeText, NumberedLine and ScreenPath by comparing whole strings, so a changed space,
 * digit or separator fails a test. The cases sit close to the points where the output changes
 * form: unit, number of decimals, field width, path length. One test swaps the process-wide locale
 * and has to put it back before it ends.
 */
#include "actions/action_text.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>

namespace {

TEST(SizeText, ExamplesAndRounding) {
  struct Case {
    uint64_t size;
    const char* text;
  };
  // The unit changes at 1000000 bytes although a MB counts 1048576: 999999 / 1024 is 976.56, shown
  // as 977 KB, and 1000000 / 1048576 is 0.95, shown as 1.0 MB. Decimals are chosen from the size
  // before rounding, so one byte below 10 MB still reads 10.0.
  const Case cases[] = {
      {0, " : 0.000 KB"},
      {1, " : 0.001 KB"},
      {1023, " : 0.999 KB"},
      {1024, " : 1.000 KB"},
      {10 * 1024 - 1, " : 9.999 KB"},
      {10 * 1024, " : 10 KB"},
      {10 * 1024 + 511, " : 10 KB"},
      {10 * 1024 + 512, " : 11 KB"},  // 10.5 KB, half rounds up
      {999999, " : 977 KB"},
      {1000000, " : 1.0 MB"},
      {1048576 + 52428, " : 1.0 MB"},  // just below 1.05
      {1048576 + 52429, " : 1.1 MB"},  // just above
      {1048576 * 3 / 2, " : 1.5 MB"},
      {10 * 1048576 - 1, " : 10.0 MB"},
      {10 * 1048576, " : 10 MB"},
      {10 * 1048576 + 524288, " : 11 MB"},
      {uint64_t{5} << 30, " : 5120 MB"},  // full 64-bit sizes
      {UINT64_MAX, " : 17592186044416 MB"},
  };
  for (const Case& c : cases) EXPECT_EQ(SizeText(c.size), c.text) << c.size;
}

// A decimal comma in the global locale, as a German or French one has; built
// here, so that the test does not depend on the locales installed.
struct CommaDecimals : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // Groups of three digits: a stream using this facet would write 5120 as 5.120, which the large
  // size below would reveal.
  std::string do_grouping() const override { return "\3"; }
};

TEST(SizeText, FullStopWhateverTheLocale) {
  // The new locale owns the facet and deletes it, so there is no delete here.
  std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
  const std::string kilobytes = SizeText(1536);
  const std::string megabytes = SizeText(1048576 * 3 / 2);
  const std::string large = SizeText(uint64_t{5} << 30);
  std::locale::global(saved);
  EXPECT_EQ(kilobytes, " : 1.500 KB");
  EXPECT_EQ(megabytes, " : 1.5 MB");
  EXPECT_EQ(large, " : 5120 MB");
}

TEST(NumberedLine, RightAlignedAndWiderNumbersTakeMore) {
  EXPECT_EQ(NumberedLine(1, 3, "E:\\a"), "  1) E:\\a");
  EXPECT_EQ(NumberedLine(32, 3, "x"), " 32) x");
  EXPECT_EQ(NumberedLine(1000, 3, "x"), "1000) x");
  EXPECT_EQ(NumberedLine(7, 2, "a.txt"), " 7) a.txt");
  EXPECT_EQ(NumberedLine(100, 2, "a.txt"), "100) a.txt");
}

TEST(ScreenPath, CutOnlyBeyondSeventyTwo) {
  std::string path72 = "C:\\" + std::string(69, 'a');
  ASSERT_EQ(path72.size(), 72u);
  EXPECT_EQ(ScreenPath(path72), path72);
  std::string path73 = "C:\\" + std::string(30, 'b') + std::string(40, 'c');
  ASSERT_EQ(path73.size(), 73u);
  std::string shown = ScreenPath(path73);
  EXPECT_EQ(shown, path73.substr(0, 30) + " .... " + path73.substr(73 - 36));
  EXPECT_EQ(shown.size(), 72u);
  EXPECT_EQ(ScreenPath(""), "");
}

}  // namespace
