#pragma once

#include <cstdint>

// A local last-write time cut to 2-second steps, as the packed DOS form holds it,
// but with the full year so that any date has an age.
struct DosTime {
  int32_t year = 1980;
  int32_t month = 1;  // 1 to 12
  int32_t day = 1;    // 1 to 31
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;  // always even
};

// Days since 1899-12-30, with the time of day as the fraction.
double DosTimeToDayNumber(const DosTime& time);

// Days from 1970-01-01 to the given civil date (negative before it).
int64_t DaysFromCivil(int32_t year, int32_t month, int32_t day);
// The civil date and time of a count of seconds since 1970-01-01 00:00:00,
// with odd seconds dropped.
DosTime DosTimeFromSeconds(int64_t seconds);
