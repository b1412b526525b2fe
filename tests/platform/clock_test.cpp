/*
 * Checks that today's date comes from SOURCE_DATE_EPOCH, read as UTC seconds, when it holds a
 * plain number in range, and from the local clock otherwise. Both tests set this process-wide
 * variable, so the fixture unsets it after each one; otherwise a later test would see a fixed
 * date.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace pd {
namespace {

struct ClockTest : ::testing::Test {
    void TearDown() override { unsetenv("SOURCE_DATE_EPOCH"); }
    static CalendarDate localToday() {
        std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        // tm counts years from 1900 and months from 0: November 2023 arrives as 123 and 10.
        return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
    }
    static bool isLocalToday(const CalendarDate& d) {
        CalendarDate t = localToday();
        return d.year == t.year && d.month == t.month && d.day == t.day;
    }
};

TEST_F(ClockTest, SourceDateEpochGivesItsUtcDate) {
    struct Case {
        const char* epoch;
        CalendarDate date;
        const char* text;
    };
    // The last two cases are one second apart, on either side of midnight UTC, so a date taken in
    // a zone east or west of UTC misses one of them.
    const Case cases[] = {
        {"0", {1970, 1, 1}, "01-01-1970"},
        {"1700000000", {2023, 11, 14}, "11-14-2023"},
        {"1798761599", {2026, 12, 31}, "12-31-2026"},
        {"1798761600", {2027, 1, 1}, "01-01-2027"},
    };
    for (const Case& c : cases) {
        setenv("SOURCE_DATE_EPOCH", c.epoch, 1);
        CalendarDate d = todaysDate();
        EXPECT_EQ(d.year, c.date.year) << c.epoch;
        EXPECT_EQ(d.month, c.date.month) << c.epoch;
        EXPECT_EQ(d.day, c.date.day) << c.epoch;
        EXPECT_EQ(todaysDateText(), c.text);
    }
}

TEST_F(ClockTest, InvalidSourceDateEpochFallsBackToToday) {
    // The last value is the first second of the year 10000, one digit too many for the
    // ten-character text.
    for (const char* epoch : {"", "abc", "-5", "12x", " 12", "1.5", "99999999999999999999999", "253402300800"}) {
        setenv("SOURCE_DATE_EPOCH", epoch, 1);
        CalendarDate d = todaysDate();
        EXPECT_TRUE(isLocalToday(d)) << '"' << epoch << '"';
    }
    unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_TRUE(isLocalToday(todaysDate()));
    EXPECT_EQ(todaysDateText().size(), 10u);
}

}  // namespace
}  // namespace pd
