#include <gtest/gtest.h>

#include <vector>

#include "console/colours.h"

namespace {

TEST(SchemeOfDay, SundayIsLightRedOnBlackOtherDaysBlackOnWhite) {
  ColourScheme sunday = SchemeOfDay(true);
  EXPECT_EQ((std::vector<int>{sunday.normalBack, sunday.normalFore, sunday.highlightBack,
                              sunday.highlightFore}),
            (std::vector<int>{0, 12, 5, 14}));
  EXPECT_EQ(NormalAttribute(sunday), 0x0C);
  ColourScheme weekday = SchemeOfDay(false);
  EXPECT_EQ((std::vector<int>{weekday.normalBack, weekday.normalFore, weekday.highlightBack,
                              weekday.highlightFore}),
            (std::vector<int>{15, 0, 14, 0}));
  EXPECT_EQ(NormalAttribute(weekday), 0xF0);
}

}  // namespace
