/*
 * Turns month-day-year dates into text such as "21 Dec 2026" and checks the message for a month
 * outside 1 to 12. That message waits for a key, so a test queues one in its ScriptedConsole
 * before the call.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "profile/date_text.h"
#include "console/scripted_console.h"

namespace pd {
namespace {

TEST(DateText, DayMonthWordYear) {
    ScriptedConsole sc;
    struct Case {
        const char* date;
        const char* text;
    };
    for (Case c : {Case{"12-21-2026", "21 Dec 2026"}, Case{"01-05-2027", "05 Jan 2027"},
                   Case{"06-30-1999", "30 Jun 1999"}}) {
        EXPECT_EQ(dateText(c.date), c.text);
    }
    // Good dates put nothing on the screen.
    EXPECT_EQ(sc.rowTrimmed(1), "");
}

TEST(DateText, UnknownMonthIsReportedAndLeavesTheWordOut) {
    ScriptedConsole sc;
    setenv("SOURCE_DATE_EPOCH", "1798243200", 1);  // 2026-12-26 UTC
    sc.press("x");
    // Both spaces around the missing month word stay.
    EXPECT_EQ(dateText("13-01-2026"), "01  2026");
    unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_EQ(sc.rowTrimmed(1), "DATE FUCKUP 12-26-2026");
    EXPECT_EQ(cursorRow(), 2);
    EXPECT_EQ(cursorColumn(), 1);
    // The key that ended the wait was the wait's.
    EXPECT_TRUE(sc.script.empty());
    EXPECT_EQ(readKey(), "");
}

TEST(DateText, MonthsOutsideOneToTwelve) {
    for (const char* date : {"00-01-2026", "-1-01-2026", "ab-01-2026"}) {
        ScriptedConsole sc;
        sc.press(" ");
        dateText(date);
        // Only the first 12 characters are compared, as the current date follows them.
        EXPECT_EQ(sc.rowText(1).substr(0, 12), "DATE FUCKUP ") << date;
    }
}

}  // namespace
}  // namespace pd
