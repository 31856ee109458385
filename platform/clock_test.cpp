#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTimeText, PadsEveryFieldAndSeparatesTimeWithTheLocaleSeparator) {
  std::string colon = TimeSeparator();
  EXPECT_EQ(DateTimeText(LocalDateTime{2008, 3, 5, 7, 4, 9, 3}),
            "2008-03-05 07" + colon + "04" + colon + "09");
  EXPECT_EQ(DateTimeText(LocalDateTime{1999, 12, 31, 23, 59, 59, 5}),
            "1999-12-31 23" + colon + "59" + colon + "59");
}

TEST(TimeSeparatorOfFormat, IsWhatFollowsTheHours) {
  struct Case {
    const char* format;
    const char* separator;
  } cases[] = {{"%H:%M:%S", ":"}, {"%H.%M.%S", "."},     {"%I:%M:%S %p", ":"},
               {"%T", ":"},       {"%p %I時%M分", "時"}, {"%k.%M", "."},
               {"", ":"},         {"%H%M", ":"}};
  for (const Case& c : cases) EXPECT_EQ(TimeSeparatorOfFormat(c.format), c.separator) << c.format;
}

TEST(IsSunday, HoldsOnlyForWeekdayZero) {
  EXPECT_TRUE(IsSunday(LocalDateTime{2024, 6, 2, 0, 0, 0, 0}));
  EXPECT_FALSE(IsSunday(LocalDateTime{2024, 6, 3, 0, 0, 0, 1}));
  EXPECT_FALSE(IsSunday(LocalDateTime{2024, 6, 8, 0, 0, 0, 6}));
}

TEST(LocalNow, GivesFieldsInRange) {
  LocalDateTime now = LocalNow();
  EXPECT_GE(now.year, 2020);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_TRUE(now.day >= 1 && now.day <= 31);
  EXPECT_TRUE(now.weekday >= 0 && now.weekday <= 6);
  EXPECT_EQ(IsSunday(now), now.weekday == 0);
}

}  // namespace
