#include "platform/clock.h"

#include <cstdio>

bool IsSunday(const LocalDateTime& time) {
  return time.weekday == 0;
}

std::string DateTimeText(const LocalDateTime& time) {
  char date[32];
  char hour[8];
  char minute[8];
  char second[8];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d ", time.year, time.month, time.day);
  std::snprintf(hour, sizeof hour, "%02d", time.hour);
  std::snprintf(minute, sizeof minute, "%02d", time.minute);
  std::snprintf(second, sizeof second, "%02d", time.second);
  std::string separator = TimeSeparator();
  return date + std::string(hour) + separator + minute + separator + second;
}
