/*
 * Checks the two colour schemes by the escape sequences a terminal would get for them, and the
 * packing of both colours into one attribute byte.
 */
#include "console/colours.h"

#include <gtest/gtest.h>

#include "console/screen.h"

namespace {

// The colours as a terminal shows them: ANSI foreground ; background.
std::string Normal(const ColourScheme& scheme) {
  return ColourSequence(NormalAttribute(scheme));
}

std::string Highlight(const ColourScheme& scheme) {
  // Both halves of the start attribute 0 are replaced, so nothing of it shows.
  return ColourSequence(
      WithBackColour(WithTextColour(0, scheme.highlightFore), scheme.highlightBack));
}

TEST(SchemeOfDay, SundayIsLightRedOnBlackWithYellowOnMagenta) {
  ColourScheme sunday = SchemeOfDay(true);
  // Text colour 12 is 8 for bright plus 4 for red, which ANSI writes as 91; background 0 becomes
  // 40.
  EXPECT_EQ(Normal(sunday), "\x1b[91;40m");
  EXPECT_EQ(Highlight(sunday), "\x1b[93;45m");
}

TEST(SchemeOfDay, OtherDaysAreBlackOnWhiteWithBlackOnYellow) {
  ColourScheme weekday = SchemeOfDay(false);
  EXPECT_EQ(Normal(weekday), "\x1b[30;107m");
  EXPECT_EQ(Highlight(weekday), "\x1b[30;103m");
}

TEST(NormalAttribute, PutsTheBackgroundInTheHighFourBits) {
  EXPECT_EQ(NormalAttribute(ColourScheme{.normalBack = 1, .normalFore = 2}), 0x12);
  EXPECT_EQ(NormalAttribute(SchemeOfDay(true)), 0x0C);
  EXPECT_EQ(NormalAttribute(SchemeOfDay(false)), 0xF0);
}

}  // namespace
