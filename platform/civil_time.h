#pragma once

#include <cstdint>

// A civil date and time of the local zone, with the full year so that any
// date has an age. The default is 1980-01-01, where the packed DOS form of a
// file time begins.
struct CivilTime {
  int32_t year = 1980;
  int32_t month = 1;  // 1 to 12
  int32_t day = 1;    // 1 to 31
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t weekday = 2;  // 0 Sunday to 6 Saturday
};

// Days since 1899-12-30, with the time of day as the fraction. Fields out of
// their range run on as a clock's would, so any fields give a number.
double DayNumber(const CivilTime& time);

// Days from 1970-01-01 to the given civil date (negative before it).
int64_t DaysFromCivil(int32_t year, int32_t month, int32_t day);
// The civil date, time and weekday of a count of seconds since 1970-01-01 00:00:00.
CivilTime CivilTimeFromSeconds(int64_t seconds);
// The time with an odd second cut down, as a listing gives last-write times.
CivilTime InTwoSecondSteps(CivilTime time);

bool IsSunday(const CivilTime& time);
