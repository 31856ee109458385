/*
 * Checks the calendar arithmetic between civil dates, seconds since 1970 and day numbers since
 * 1899-12-30. Fixed tables pin known dates, a sweep turns seconds into a date and that date back
 * into its day count, and the day number of impossible fields is compared with DaysFromCivil. The
 * functions under test keep no state between calls, so the tests can run in any order.
 */
#include "platform/dos_time.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct CivilCase {
  int32_t year, month, day;
  int64_t days;
};

// 1900 is no leap year but 2000 and 2400 are: 1900-03-01 is day -25508, 59 days after 1900-01-01,
// while 2000-02-29 has a day of its own.
TEST(DaysFromCivil, CountsFrom1970AcrossEraAndLeapRules) {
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

// Months carry into years and days into months: month 15 of 2021 is March 2022, and its day 40 is
// April 9.
TEST(DaysFromCivil, FieldsOutOfRangeRunOnWithoutError) {
  EXPECT_EQ(DaysFromCivil(2020, 13, 1), DaysFromCivil(2021, 1, 1));
  EXPECT_EQ(DaysFromCivil(2020, 0, 1), DaysFromCivil(2019, 12, 1));
  EXPECT_EQ(DaysFromCivil(2020, -11, 1), DaysFromCivil(2019, 1, 1));
  EXPECT_EQ(DaysFromCivil(2021, 3, 0), DaysFromCivil(2021, 2, 28));
  EXPECT_EQ(DaysFromCivil(2021, 2, 31), DaysFromCivil(2021, 3, 3));
  EXPECT_EQ(DaysFromCivil(2021, 15, 40), DaysFromCivil(2022, 4, 9));
}

struct SecondsCase {
  int64_t seconds;
  DosTime time;
};

// Rounding goes towards the past, also before 1970: -1 is 23:59:59 and becomes 58, -3 is 23:59:57
// and becomes 56.
TEST(DosTimeFromSeconds, GivesCivilTimeWithOddSecondsDropped) {
  const SecondsCase cases[] = {
      {0, {1970, 1, 1, 0, 0, 0}},
      {1, {1970, 1, 1, 0, 0, 0}},
      {-1, {1969, 12, 31, 23, 59, 58}},
      {-2, {1969, 12, 31, 23, 59, 58}},
      {-3, {1969, 12, 31, 23, 59, 56}},
      {951782400 + 3723, {2000, 2, 29, 1, 2, 2}},
      {315532800, {1980, 1, 1, 0, 0, 0}},
      {4354819199, {2107, 12, 31, 23, 59, 58}},
      {4354819200, {2108, 1, 1, 0, 0, 0}},
      {-2208988800, {1900, 1, 1, 0, 0, 0}},
      {253402300799, {9999, 12, 31, 23, 59, 58}},
  };
  for (const SecondsCase& c : cases) {
    DosTime t = DosTimeFromSeconds(c.seconds);
    EXPECT_EQ((std::array<int32_t, 6>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
              (std::array<int32_t, 6>{c.time.year, c.time.month, c.time.day, c.time.hour,
                                      c.time.minute, c.time.second}))
        << c.seconds;
  }
}

TEST(DosTimeFromSeconds, AgreesWithDaysFromCivilOverCenturies) {
  for (int64_t days = -800000; days <= 800000; days += 997) {
    // 43201 seconds is 12:00:01, so hour 12 and second 0 also show the odd second dropped.
    DosTime t = DosTimeFromSeconds(days * 86400 + 43201);
    ASSERT_EQ(DaysFromCivil(t.year, t.month, t.day), days);
    ASSERT_EQ(t.hour, 12);
    ASSERT_EQ(t.second, 0);
  }
}

TEST(DosTimeToDayNumber, CountsFrom18991230WithTimeAsFraction) {
  EXPECT_DOUBLE_EQ(DosTimeToDayNumber(DosTime{1899, 12, 30, 0, 0, 0}), 0.0);
  EXPECT_DOUBLE_EQ(DosTimeToDayNumber(DosTime{1980, 1, 1, 0, 0, 0}), 29221.0);
  EXPECT_DOUBLE_EQ(DosTimeToDayNumber(DosTime{1980, 1, 1, 12, 0, 0}), 29221.5);
  EXPECT_DOUBLE_EQ(DosTimeToDayNumber(DosTime{2000, 1, 1, 6, 0, 2}), 36526.0 + 21602.0 / 86400);
  // Before 1899 and after 2107 the count goes on.
  EXPECT_DOUBLE_EQ(DosTimeToDayNumber(DosTime{1899, 12, 29, 18, 0, 0}), -1.0 + 0.75);
  EXPECT_DOUBLE_EQ(DosTimeToDayNumber(DosTime{2200, 1, 1, 0, 0, 0}), 109575.0);
}

// The time adds 115442 seconds, more than a whole day, and is not cut to one.
TEST(DosTimeToDayNumber, GivesADayForFieldsThatAreNoDate) {
  // Month 0, day 0, hour 31, minute 63, second 62: any fields give a number.
  DosTime odd{1980, 0, 0, 31, 63, 62};
  double day = DosTimeToDayNumber(odd);
  EXPECT_DOUBLE_EQ(day, static_cast<double>(DaysFromCivil(1980, 0, 0) + 25569) +
                            (31 * 3600 + 63 * 60 + 62) / 86400.0);
}

}  // namespace
