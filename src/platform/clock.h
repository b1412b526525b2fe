// The current date: the local date, or the UTC date of SOURCE_DATE_EPOCH when
// that holds a valid number of seconds (reproducible output).
#pragma once

#include <string>

namespace pd {

struct CalendarDate {
    int year;
    int month;
    int day;
};

CalendarDate todaysDate();
// The date as the platform gives it as text: "mm-dd-yyyy".
std::string todaysDateText();

}  // namespace pd
