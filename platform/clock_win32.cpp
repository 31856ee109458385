#include <windows.h>

#include "platform/clock.h"
#include "platform/wide_win32.h"

CivilTime LocalNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return CivilTime{now.wYear,   now.wMonth,  now.wDay,      now.wHour,
                   now.wMinute, now.wSecond, now.wDayOfWeek};
}

std::string TimeSeparator() {
  wchar_t separator[8] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, separator, 8) == 0) return ":";
  return Narrow(separator);
}
