/*
 * Checks the line texts as whole strings, and how a typed menu line becomes a command symbol. The
 * text helpers are fed plain values; the menu cases pass a line through MenuSymbol and hand its
 * result to IsMenuSymbol, so the two are tested as a chain. The locale test changes state shared
 * by the whole process and restores it at its end.
 */
#include <gtest/gtest.h>

#include <string>

#include "actions/action_text.h"
#include "actions/copy_batch.h"
#include "actions/menu_symbols.h"

namespace {

TEST(SizeText, ExamplesAndRounding) {
  struct Case {
    uint64_t size;
    const char* text;
  };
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

TEST(SizeText, FullStopWhateverTheLocale) {
  // Setting the classic locale first returns the previous one for the restore, and gives a known
  // state if the German one cannot be constructed.
  std::locale saved = std::locale::global(std::locale::classic());
  try {
    std::locale::global(std::locale("de_DE.UTF-8"));
  } catch (const std::runtime_error&) {
    // The machine has no such locale; the classic one still shows the rule.
  }
  // EXPECT_EQ does not leave the function on a mismatch, so the restore below still runs; an
  // ASSERT_EQ here would skip it.
  EXPECT_EQ(SizeText(1536), " : 1.500 KB");
  std::locale::global(saved);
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
  // The cut drops 73 - 30 - 36 = 7 characters, three b and four c, and puts the 6 of the gap in
  // their place, which gives 72 again.
  std::string shown = ScreenPath(path73);
  EXPECT_EQ(shown, path73.substr(0, 30) + " .... " + path73.substr(73 - 36));
  EXPECT_EQ(shown.size(), 72u);
  EXPECT_EQ(ScreenPath(""), "");
}

TEST(MenuSymbol, FormsPerMode) {
  struct Case {
    const char* line;
    bool pairMode;
    const char* symbol;
    bool known;
  };
  // Digit forms are translated in pair mode only: "12" becomes CM there but stays "12", an unknown
  // symbol, otherwise. Letter forms hold in both modes. Case is ignored but blanks are not
  // trimmed, so "CM " is unknown, and the letter O does not pass for the zero of C0.
  const Case cases[] = {
      {"cm", false, "CM", true},    {"Mc", false, "MC", true},   {"c0", false, "C0", true},
      {"co", false, "CO", false},   {"12", false, "12", false},  {"12", true, "CM", true},
      {"21", true, "MC", true},     {"1r", true, "CR", true},    {"2R", true, "MR", true},
      {"1z", true, "C0", true},     {"2z", true, "M0", true},    {"CM", true, "CM", true},
      {" CM", false, " CM", false}, {"CM ", true, "CM ", false}, {"", false, "", false},
      {"s", true, "S", true},       {"x", false, "X", true},     {"1Z ", true, "1Z ", false},
  };
  for (const Case& c : cases) {
    std::string symbol = MenuSymbol(c.line, c.pairMode);
    EXPECT_EQ(symbol, c.symbol) << '"' << c.line << '"';
    EXPECT_EQ(IsMenuSymbol(symbol), c.known) << '"' << c.line << '"';
  }
}

}  // namespace
