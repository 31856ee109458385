/*
 * Checks symbol reading and symbol recognition together: each typed line is turned into a symbol,
 * and that result is then tested for being known.
 */
#include "actions/menu.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MenuSymbol, FormsPerMode) {
  struct Case {
    const char* line;
    bool pairMode;
    const char* symbol;
    bool known;
  };
  // The letter O in "co" is not the zero of C0, "12" means CM in folder-pair mode only, and one
  // blank before or after makes a symbol unknown.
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
