/*
 * Tries the time from the environment first and falls back to the system clock when that is absent
 * or rejected, without reporting it; the text form is built from the same date.
 */
#include "platform/clock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace pd {

namespace {

// Seconds since 1970 as SOURCE_DATE_EPOCH gives them: decimal digits only,
// within the range of time_t and of a four-digit year.
bool epochFromEnvironment(std::time_t& seconds) {
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    if (!text || !*text) return false;
    // strtoull alone would accept leading blanks and a sign, and turn "-1" into a huge value.
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 10);
    if (errno == ERANGE || *end != '\0') return false;
    if (value > static_cast<unsigned long long>(std::numeric_limits<std::time_t>::max())) return false;
    seconds = static_cast<std::time_t>(value);
    return true;
}

// tm counts years from 1900 and months from 0: 124, 0, 5 becomes 2024, 1, 5.
CalendarDate dateOf(const std::tm& t) { return CalendarDate{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday}; }

}  // namespace

CalendarDate todaysDate() {
    std::tm t{};
    std::time_t seconds = 0;
    if (epochFromEnvironment(seconds) && gmtime_r(&seconds, &t) && t.tm_year + 1900 <= 9999)
        return dateOf(t);
    std::time_t now = std::time(nullptr);
    // A rejected year has already filled t, so it is cleared.
    t = std::tm{};
    localtime_r(&now, &t);
    return dateOf(t);
}

std::string todaysDateText() {
    CalendarDate d = todaysDate();
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.month, d.day, d.year);
    return text;
}

}  // namespace pd
