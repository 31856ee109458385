#include <langinfo.h>

#include <clocale>
#include <ctime>

#include "platform/clock.h"

CivilTime LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  CivilTime time;
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.day = local.tm_mday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  time.second = local.tm_sec;
  time.weekday = local.tm_wday;
  return time;
}

// The locale names its time format; the separator is what follows the hours.
std::string TimeSeparator() {
  static const std::string separator = [] {
    std::setlocale(LC_TIME, "");
    return TimeSeparatorOfFormat(nl_langinfo(T_FMT));
  }();
  return separator;
}
