#include <gtest/gtest.h>

#include "calc/calculate.h"
#include "handover/sample_state.h"
#include "screens/screen_progress.h"
#include "console/scripted_console.h"

namespace pd {
namespace {

TEST(ScreenProgressTest, ProgressLinesScrollBelowTheHeading) {
    ScriptedConsole sc;
    DesignState s = sampleState();
    locate(24, 1);
    printText("left alone", Ending::None);
    ScreenProgress progress;
    calculateDesign(s, 0, progress);
    // The heading of the figures before the calculation stays on rows 1 to 4.
    EXPECT_EQ(sc.rowTrimmed(1).substr(0, 7), "Vehicle");
    EXPECT_EQ(sc.rowText(4).substr(0, 2), "--");
    // The lines (with "Calculating..." and the empty line) are more than the
    // eighteen rows 5 to 22: the region scrolled, and the line end after the
    // last one left the bottom row empty.
    EXPECT_EQ(sc.rowTrimmed(22), "");
    EXPECT_EQ(sc.rowTrimmed(21), "    DefDM & agility");
    EXPECT_EQ(sc.rowTrimmed(20), "    Road speed");
    EXPECT_EQ(sc.rowTrimmed(19), "    Grand totals");
    EXPECT_EQ(sc.rowTrimmed(23), "");
    EXPECT_EQ(sc.rowTrimmed(24), "");  // cleared with the whole screen before the heading
    EXPECT_EQ(console().regionTop, 1);
    EXPECT_EQ(console().regionBottom, 25);
}

TEST(ScreenProgressTest, ShortRunKeepsCalculatingLineVisible) {
    ScriptedConsole sc;
    DesignState s = sampleState();
    ScreenProgress progress;
    calculateDesign(s, 6, progress);  // no group: only the closing steps
    EXPECT_EQ(sc.rowTrimmed(5), "Calculating...");
    EXPECT_EQ(sc.rowTrimmed(6), "");
    EXPECT_EQ(sc.rowTrimmed(7), "    Chassis");
    EXPECT_EQ(sc.rowTrimmed(8), "    CPs");
    EXPECT_EQ(sc.rowTrimmed(12), "    DefDM & agility");
}

}  // namespace
}  // namespace pd
