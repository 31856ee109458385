/*
 * Writes a date and time as text, and finds the time separator within a strftime format; the
 * separator used in the text comes from TimeSeparator, defined per platform.
 */
#include "platform/clock.h"

#include <cstdio>

std::string DateTimeText(const CivilTime& time) {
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

std::string TimeSeparatorOfFormat(const std::string& format) {
  for (size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != '%') continue;
    char field = format[i + 1];
    if (field != 'H' && field != 'I' && field != 'k' && field != 'l') {
      // Step over the field letter too, so that in %%H the second percent sign does not begin an
      // hour field.
      ++i;
      continue;
    }
    size_t end = format.find('%', i + 2);
    std::string separator = format.substr(i + 2, end == std::string::npos ? end : end - i - 2);
    return separator.empty() ? ":" : separator;
  }
  return ":";
}
