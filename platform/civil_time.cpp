#include "platform/civil_time.h"

namespace {

constexpr int64_t secondsPerDay = 86400;
// Days from 1899-12-30, where day numbers begin, to 1970-01-01.
constexpr int64_t dayNumberOf1970 = 25569;
// 1970-01-01 was a Thursday.
constexpr int64_t weekdayOf1970 = 4;

int64_t FloorDiv(int64_t value, int64_t divisor) {
  int64_t quotient = value / divisor;
  if (value % divisor != 0 && (value < 0) != (divisor < 0)) --quotient;
  return quotient;
}

}  // namespace

// Out-of-range months carry into the year and out-of-range days run on
// into the next or previous months, so any fields give a day.
int64_t DaysFromCivil(int32_t year, int32_t month, int32_t day) {
  int64_t carry = FloorDiv(static_cast<int64_t>(month) - 1, 12);
  int64_t y = year + carry;
  int64_t m = month - carry * 12;
  // Count from March, so that the leap day ends the year.
  if (m <= 2) --y;
  int64_t era = FloorDiv(y, 400);
  int64_t yearOfEra = y - era * 400;
  int64_t dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468 + static_cast<int64_t>(day) - 1;
}

double DayNumber(const CivilTime& time) {
  int64_t days = DaysFromCivil(time.year, time.month, time.day) + dayNumberOf1970;
  int64_t seconds = static_cast<int64_t>(time.hour) * 3600 +
                    static_cast<int64_t>(time.minute) * 60 + static_cast<int64_t>(time.second);
  return static_cast<double>(days) + static_cast<double>(seconds) / secondsPerDay;
}

CivilTime CivilTimeFromSeconds(int64_t seconds) {
  int64_t days = FloorDiv(seconds, secondsPerDay);
  int64_t ofDay = seconds - days * secondsPerDay;
  // Civil date of a day count from 1970-01-01, counted in 400-year eras from March.
  int64_t shifted = days + 719468;
  int64_t era = FloorDiv(shifted, 146097);
  int64_t dayOfEra = shifted - era * 146097;
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

  CivilTime time;
  time.year = static_cast<int32_t>(year);
  time.month = static_cast<int32_t>(month);
  time.day = static_cast<int32_t>(day);
  time.hour = static_cast<int32_t>(ofDay / 3600);
  time.minute = static_cast<int32_t>(ofDay / 60 % 60);
  time.second = static_cast<int32_t>(ofDay % 60);
  time.weekday = static_cast<int32_t>(days + weekdayOf1970 - FloorDiv(days + weekdayOf1970, 7) * 7);
  return time;
}

CivilTime InTwoSecondSteps(CivilTime time) {
  time.second -= time.second % 2;
  return time;
}

bool IsSunday(const CivilTime& time) {
  return time.weekday == 0;
}
