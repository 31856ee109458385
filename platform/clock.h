#pragma once

#include <string>

struct LocalDateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 0;  // 0 Sunday to 6 Saturday
};

// The local date and time now.
LocalDateTime LocalNow();
bool IsSunday(const LocalDateTime& time);
// "yyyy-mm-dd hh:nn:ss", each colon the locale's time separator.
std::string DateTimeText(const LocalDateTime& time);
// The time separator of the user's locale.
std::string TimeSeparator();
// The separator that a strftime time format puts after its hours; a colon when
// it names none.
std::string TimeSeparatorOfFormat(const std::string& format);
