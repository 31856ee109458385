#pragma once

#include <string>

#include "platform/civil_time.h"

// The local date, time and weekday now.
CivilTime LocalNow();
// "yyyy-mm-dd hh:nn:ss", each colon the locale's time separator.
std::string DateTimeText(const CivilTime& time);
// The time separator of the user's locale.
std::string TimeSeparator();
// The separator that a strftime time format puts after its hours; a colon when
// it names none.
std::string TimeSeparatorOfFormat(const std::string& format);
