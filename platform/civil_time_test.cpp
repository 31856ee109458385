/*
 * Checks the conversions between civil dates, day counts and seconds, together with the day
 * number, the cut to even seconds and the Sunday test. Fixed dates with literal results pin the
 * places where the calendar rules change, and a sweep over centuries feeds one conversion into the
 * other, so that an error in either shows. The tests read neither the clock nor the time zone, so
 * their results depend on neither.
 */
#include "platform/civil_time.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// CivilTime has no equality operator; an array compares all seven fields at once, and gtest prints
// them when they differ.
std::array<int32_t, 7> Fields(const CivilTime& t) {
  return {t.year, t.month, t.day, t.hour, t.minute, t.second, t.weekday};
}

struct CivilCase {
  int32_t year, month, day;
  int64_t days;
};

TEST(DaysFromCivil, CountsFrom1970AcrossEraAndLeapRules) {
  // 1900 has no leap day, so 1900-03-01 is 59 days after 1900-01-01: -25567 + 59 = -25508. 2000
  // has one, so 11016 is February 29 and 11017 March 1.
  const CivilCase cases[] = {
      {1970, 1, 1, 0},      {1969, 12, 31, -1},    {1899, 12, 30, -25569}, {1980, 1, 1, 3652},
      {2000, 2, 29, 11016}, {2000, 3, 1, 11017},   {1900, 3, 1, -25508},   {2107, 12, 31, 50402},
      {2108, 1, 1, 50403},  {1600, 1, 1, -135140}, {1, 1, 1, -719162},     {2400, 2, 29, 157113},
  };
  for (const CivilCase& c : cases) {
    EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), c.days)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(DaysFromCivil, FieldsOutOfRangeRunOnWithoutError) {
  EXPECT_EQ(DaysFromCivil(2020, 13, 1), DaysFromCivil(2021, 1, 1));
  // Month 0 needs a division that rounds down: (0 - 1) / 12 must carry -1 year and give month 12,
  // where rounding toward zero would carry nothing.
  EXPECT_EQ(DaysFromCivil(2020, 0, 1), DaysFromCivil(2019, 12, 1));
  EXPECT_EQ(DaysFromCivil(2020, -11, 1), DaysFromCivil(2019, 1, 1));
  EXPECT_EQ(DaysFromCivil(2021, 3, 0), DaysFromCivil(2021, 2, 28));
  EXPECT_EQ(DaysFromCivil(2021, 2, 31), DaysFromCivil(2021, 3, 3));
  // Month 15 is March of 2022, and its day 40 runs 9 days past the 31st.
  EXPECT_EQ(DaysFromCivil(2021, 15, 40), DaysFromCivil(2022, 4, 9));
}

struct SecondsCase {
  int64_t seconds;
  CivilTime time;
};

TEST(CivilTimeFromSeconds, GivesDateTimeAndWeekday) {
  // Second -1 must fall on day -1 with 86399 seconds of the day gone, not on day 0 with a negative
  // time; its weekday is -1 + 4 = 3.
  const SecondsCase cases[] = {
      {0, {1970, 1, 1, 0, 0, 0, 4}},
      {1, {1970, 1, 1, 0, 0, 1, 4}},
      {-1, {1969, 12, 31, 23, 59, 59, 3}},
      {-86400 * 4, {1969, 12, 28, 0, 0, 0, 0}},
      {951782400 + 3723, {2000, 2, 29, 1, 2, 3, 2}},
      {315532800, {1980, 1, 1, 0, 0, 0, 2}},
      {1717286400, {2024, 6, 2, 0, 0, 0, 0}},
      {1717804799, {2024, 6, 7, 23, 59, 59, 5}},
      {4354819199, {2107, 12, 31, 23, 59, 59, 6}},
      {4354819200, {2108, 1, 1, 0, 0, 0, 0}},
      {-2208988800, {1900, 1, 1, 0, 0, 0, 1}},
      {253402300799, {9999, 12, 31, 23, 59, 59, 5}},
  };
  for (const SecondsCase& c : cases) {
    EXPECT_EQ(Fields(CivilTimeFromSeconds(c.seconds)), Fields(c.time)) << c.seconds;
  }
}

TEST(CivilTimeFromSeconds, AgreesWithDaysFromCivilOverCenturies) {
  // The sweep takes some 1,600 days over more than 4,300 years, at 12:00:01. ASSERT ends it at the
  // first wrong day, as one bad formula would fail on very many.
  for (int64_t days = -800000; days <= 800000; days += 997) {
    CivilTime t = CivilTimeFromSeconds(days * 86400 + 43201);
    ASSERT_EQ(DaysFromCivil(t.year, t.month, t.day), days);
    ASSERT_EQ(t.hour, 12);
    ASSERT_EQ(t.second, 1);
  }
}

TEST(InTwoSecondSteps, CutsOddSecondsDown) {
  EXPECT_EQ(InTwoSecondSteps(CivilTime{2008, 7, 13, 14, 45, 31, 0}).second, 30);
  EXPECT_EQ(InTwoSecondSteps(CivilTime{2008, 7, 13, 14, 45, 30, 0}).second, 30);
  EXPECT_EQ(InTwoSecondSteps(CivilTime{2008, 7, 13, 14, 45, 59, 0}).second, 58);
  // An odd second is cut within its minute, so no other field changes.
  EXPECT_EQ(Fields(InTwoSecondSteps(CivilTime{2008, 7, 13, 14, 45, 1, 0})),
            Fields(CivilTime{2008, 7, 13, 14, 45, 0, 0}));
}

TEST(DayNumber, CountsFrom18991230WithTimeAsFraction) {
  // The weekday is left at its default here, as DayNumber does not read it.
  EXPECT_DOUBLE_EQ(DayNumber(CivilTime{1899, 12, 30, 0, 0, 0}), 0.0);
  EXPECT_DOUBLE_EQ(DayNumber(CivilTime{1980, 1, 1, 0, 0, 0}), 29221.0);
  EXPECT_DOUBLE_EQ(DayNumber(CivilTime{1980, 1, 1, 12, 0, 0}), 29221.5);
  EXPECT_DOUBLE_EQ(DayNumber(CivilTime{2000, 1, 1, 6, 0, 2}), 36526.25 + 2.0 / 86400);
  // Before 1899 and after 2107 the count goes on.
  EXPECT_DOUBLE_EQ(DayNumber(CivilTime{1899, 12, 29, 18, 0, 0}), -0.25);
  EXPECT_DOUBLE_EQ(DayNumber(CivilTime{2200, 1, 1, 0, 0, 0}), 109575.0);
}

TEST(DayNumber, FieldsThatAreNoDateRunOnLikeAClock) {
  // Month 0, day 0, hour 31, minute 63, second 62 is 1979-12-01 08:04:02.
  EXPECT_DOUBLE_EQ(DayNumber(CivilTime{1980, 0, 0, 31, 63, 62}),
                   DayNumber(CivilTime{1979, 12, 1, 8, 4, 2}));
  // Month 0, day 0 is 1979-11-30, day 29189. 31:63:62 is 115442 seconds, which is one day and
  // 29042 seconds, hence 29190 and the fraction.
  EXPECT_DOUBLE_EQ(DayNumber(CivilTime{1980, 0, 0, 31, 63, 62}), 29190 + 29042.0 / 86400);
}

TEST(IsSunday, FollowsTheWeekdayOfTheDate) {
  EXPECT_TRUE(IsSunday(CivilTimeFromSeconds(1717286400)));              // 2024-06-02
  EXPECT_FALSE(IsSunday(CivilTimeFromSeconds(1717286400 + 86400)));     // Monday
  EXPECT_FALSE(IsSunday(CivilTimeFromSeconds(1717286400 - 1)));         // Saturday night
  EXPECT_TRUE(IsSunday(CivilTimeFromSeconds(1717286400 + 86400 - 1)));  // its last second
}

}  // namespace
