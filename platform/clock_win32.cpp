#include <windows.h>

#include "platform/clock.h"

CivilTime LocalNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return CivilTime{now.wYear,   now.wMonth,  now.wDay,      now.wHour,
                   now.wMinute, now.wSecond, now.wDayOfWeek};
}

std::string TimeSeparator() {
  char separator[8] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIME, separator, sizeof separator) == 0) {
    return ":";
  }
  return separator;
}
