/*
 * Reads the local time and the user's time separator from Windows, asking anew at each call.
 */
#include <windows.h>

#include "platform/clock.h"
#include "platform/wide_win32.h"

CivilTime LocalNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return CivilTime{.year = now.wYear,
                   .month = now.wMonth,
                   .day = now.wDay,
                   .hour = now.wHour,
                   .minute = now.wMinute,
                   .second = now.wSecond,
                   .weekday = now.wDayOfWeek};
}

std::string TimeSeparator() {
  wchar_t separator[8] = {};
  // 0 means failure; the size of 8 counts wide characters, the closing null included.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, separator, 8) == 0) return ":";
  return Narrow(separator);
}
