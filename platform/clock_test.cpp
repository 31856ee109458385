#include "platform/clock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>

namespace {

// The C locale for the whole program, set before anything asks for the
// separator, so that the texts below are known byte for byte.
const bool cLocale = setenv("LC_ALL", "C", 1) == 0;

TEST(DateTimeText, PadsEveryFieldAndSeparatesTheTimeWithTheLocaleSeparator) {
  ASSERT_TRUE(cLocale);
  EXPECT_EQ(TimeSeparator(), ":");
  EXPECT_EQ(DateTimeText(CivilTime{2008, 3, 5, 7, 4, 9, 3}), "2008-03-05 07:04:09");
  EXPECT_EQ(DateTimeText(CivilTime{1999, 12, 31, 23, 59, 59, 5}), "1999-12-31 23:59:59");
  EXPECT_EQ(DateTimeText(CivilTime{10000, 1, 1, 0, 0, 0, 6}), "10000-01-01 00:00:00");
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

std::array<int32_t, 7> Fields(const CivilTime& t) {
  return {t.year, t.month, t.day, t.hour, t.minute, t.second, t.weekday};
}

TEST(LocalNow, IsTheCivilTimeOfNowInTheLocalZone) {
  // Three hours east of UTC, so that a time taken as UTC shows.
  setenv("TZ", "TWF-3", 1);
  tzset();
  std::time_t before = std::time(nullptr);
  CivilTime now = LocalNow();
  std::time_t after = std::time(nullptr);
  constexpr int64_t offset = 3 * 3600;
  bool matches = false;
  for (std::time_t second = before; second <= after; ++second) {
    matches |= Fields(now) == Fields(CivilTimeFromSeconds(second + offset));
  }
  EXPECT_TRUE(matches) << now.year << "-" << now.month << "-" << now.day << " " << now.hour << ":"
                       << now.minute << ":" << now.second << " weekday " << now.weekday;
}

}  // namespace
