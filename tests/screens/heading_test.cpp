/*
 * Draws the heading on a scripted console and compares rows 1 to 4 by column, text and colour.
 * Each test starts from a reset design that keeps within its limits, changes a few figures and
 * calls draw(), which clears the screen and hands the result of checkLimits to drawHeading. The
 * validity flag lives in the design state and not on the screen, so it carries over from one draw
 * to the next within a test.
 */
#include <gtest/gtest.h>

#include "shell/screen_expect.h"
#include "screens/heading.h"
#include "design/reset.h"

namespace pd {
namespace {

using test::expectRow;
// Byte 251 is the root sign of code page 437, used as a check mark. The cast is needed because the
// value does not fit a signed char.
const std::string check(1, static_cast<char>(251));

struct HeadingTest : ::testing::Test {
    ScriptedConsole sc;
    DesignState s = createEmptyState();
    void SetUp() override {
        // The reset comes first, so that it cannot undo the figures set below.
        resetDesign(s);
        s.craftKindNames = {"", "Ground vehicle", "Aircraft", "Helicopter"};
        s.suiteVersion = 3;
        s.techLevel = 12;
        s.hullCapacity = 135;
        s.powerOutput = 10;
        s.totalKL = 100;
        s.totalTons = 20;
        s.totalMW = 5;
        s.totalCost = 9999.5f;
    }
    void draw() {
        clearScreen();
        drawHeading(s, checkLimits(s));
    }
    // Both columns are included: dashes(74, 80) gives seven characters.
    std::string dashes(int from, int to) { return std::string(to - from + 1, '-'); }
};

TEST_F(HeadingTest, GroundCraftWithinLimits) {
    draw();
    // The craft-kind name is written over the start of the titles.
    expectRow(sc, 1, {{1, "Ground vehicle", 2}, {15, "L", 7}, {30, "  TONS", 7}, {50, "    MW", 7},
                      {70, "    COST", 7}});
    expectRow(sc, 2, {{1, "AVAIL", 7}, {10, "  135.0 ( 10.0)", 3}, {50, "   10.0", 3}, {65, "TL ", 7}, {68, "C", 3}});
    // The figure in brackets is the volume divided by 13.5: 135 KL gives 10.0 and 100 KL gives
    // 7.4.
    expectRow(sc, 3, {{1, "USED", 7}, {10, "  100.0 (  7.4)", 3}, {30, "   20.0", 3}, {50, "    5.0", 3},
                      {70, "Cr9,999.5", 3}});
    expectRow(sc, 4, {{1, "--", 7}, {3, check, 7}, {4, dashes(4, 69), 7}, {70, "v 3 ", 7}, {74, dashes(74, 80), 7}});
    EXPECT_EQ(s.designValid, 1);
    EXPECT_EQ(cursorRow(), 5);
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(console().foreground, 7);
}

TEST_F(HeadingTest, NoLiftMeansNoTonsFigureAndNeverRed) {
    // A lift of zero means that mass has no limit, so even 5000 tons is neither red nor a reason
    // to make the design invalid.
    s.liftTons = 0;
    s.totalTons = 5000;
    draw();
    EXPECT_EQ(sc.rowText(2).substr(29, 7), "       ");
    EXPECT_EQ(sc.cell(3, 31).fg, 3);
    EXPECT_EQ(s.designValid, 1);
}

TEST_F(HeadingTest, ExcessTurnsRedAndClearsValidityForGood) {
    s.liftTons = 10;  // below the 20 tons used
    s.totalMW = 11;
    draw();
    expectRow(sc, 2, {{1, "AVAIL", 7}, {10, "  135.0 ( 10.0)", 3}, {30, "   10.0", 3}, {50, "   10.0", 3},
                      {65, "TL ", 7}, {68, "C", 3}});
    EXPECT_EQ(sc.cell(3, 12).fg, 3);  // volume within
    EXPECT_EQ(sc.cell(3, 34).fg, 4);  // mass over the lift
    EXPECT_EQ(sc.cell(3, 54).fg, 4);  // power over the output
    EXPECT_EQ(sc.cell(3, 70).fg, 4);  // cost in the colour the power left
    EXPECT_EQ(sc.rowText(4).substr(2, 2), "No");
    EXPECT_EQ(s.designValid, 0);
    // Both figures are within their limits again, yet the second draw must still say "No": drawing
    // only clears the flag and does not set it again.
    s.liftTons = 100;
    s.totalMW = 1;
    draw();
    EXPECT_EQ(s.designValid, 0);
    EXPECT_EQ(sc.rowText(4).substr(2, 2), "No");
}

TEST_F(HeadingTest, MoneyThresholds) {
    struct Case {
        float cost;
        std::string text;
    };
    // The unit is chosen before rounding. 999,999.5 is still below a million, so it is divided by
    // a thousand and rounds up to KCr1,000.0, while 1,000,000 itself changes to MCr. Zero is
    // printed, but a negative cost leaves the field blank.
    for (const Case& c : {Case{9999.5f, "Cr9,999.5 "}, Case{999999.5f, "KCr1,000.0"}, Case{1000000, "MCr    1.0"},
                          Case{0, "Cr    0.0 "}, Case{-1, "          "}}) {
        s.totalCost = c.cost;
        draw();
        EXPECT_EQ(sc.rowText(3).substr(69, 10), c.text) << c.cost;
    }
}

TEST_F(HeadingTest, SpeedWithoutThrustFigureForDriveTypes5To16) {
    // 5 and 16 are the two ends of the range and 10 lies inside it. The agility of 4 in row 9 must
    // not show for these types.
    for (float type : {5.0f, 10.0f, 16.0f}) {
        s.row(7).p1 = type;
        s.row(7).p3 = 80;
        s.row(9).p3 = 4;
        draw();
        expectRow(sc, 4, {{1, "--", 7}, {3, check, 7}, {4, "--", 7}, {6, "Speed:- 80 Kph/ 50 Mph", 7},
                          {28, dashes(28, 69), 7}, {70, "v 3 ", 7}, {74, dashes(74, 80), 7}});
    }
}

// The miles figure is the speed divided by 1.6 exactly, as the profile
// divides it; a divisor rounded to a single first shows 81.49999 for 130.4.
TEST_F(HeadingTest, MilesAreTheSpeedDividedBy1Point6) {
    struct Case {
        float kph;
        std::string shown;
    };
    // Figures below one are shown without a leading zero: 1.3 / 1.6 gives .8125.
    const Case cases[] = {{1.3f, "Speed:- 1.3 Kph/ .8125 Mph"},
                          {128.4f, "Speed:- 128.4 Kph/ 80.25 Mph"},
                          {130.4f, "Speed:- 130.4 Kph/ 81.5 Mph"}};
    s.row(7).p1 = 10;
    for (const Case& c : cases) {
        s.row(7).p3 = c.kph;
        draw();
        EXPECT_EQ(sc.rowText(4).substr(5, c.shown.size()), c.shown) << c.kph;
    }
}

TEST_F(HeadingTest, AircraftStallSpeeds) {
    struct Case {
        float hull;
        float takeOff;
        float speed;
        bool stalls;
    };
    // The size is the hull capacity divided by 13.5, so 27 is size 2, 67.5 size 5, 270 size 20 and
    // 283.5 size 21. The pairs stand on either side of a threshold: a speed equal to it no longer
    // stalls. With STOL, size 20 needs 280 / 2 = 140.
    const Case cases[] = {
        {27, 0, 149, true},   {27, 0, 150, false},   // size 2 needs 150
        {40.5f, 0, 159, true}, {67.5f, 0, 160, false},  // sizes 3 to 5 need 160
        {81, 0, 175, true},   {135, 0, 176, false},  // sizes 6 to 10 need 176
        {270, 0, 279, true},  {270, 0, 280, false},  // size 20 needs 280
        {283.5f, 0, 299, true}, {283.5f, 0, 300, false},  // above 20: 300
        {270, 1, 139, true},  {270, 1, 140, false},  // STOL halves it
        {270, 2, 1, false},                         // VTOL: any speed passes
    };
    s.row(22).p1 = 2;
    s.row(7).p1 = 20;
    s.liftTons = 30;
    for (const Case& c : cases) {
        s.hullCapacity = c.hull;
        // Keeps the used volume below the smallest hull, 27, which the fixture's 100 would exceed.
        s.totalKL = 1;
        s.row(34).p2 = c.takeOff;
        s.row(7).p3 = c.speed;
        draw();
        bool shown = sc.rowText(4).find("Stall!") != std::string::npos;
        EXPECT_EQ(shown, c.stalls) << c.hull << " " << c.takeOff << " " << c.speed;
    }
}

TEST_F(HeadingTest, LiftDriveLineWithStallAndAgility) {
    s.row(22).p1 = 2;
    s.row(7).p1 = 20;
    s.row(7).p3 = 279;
    s.row(9).p3 = 2;
    // With 20 tons used, the thrust figure is 30 / 20 - 1 = 0.50g. The speed of 279 is one short
    // of the 280 that size 20 needs, so the stall warning shows as well.
    s.liftTons = 30;
    s.hullCapacity = 270;
    draw();
    expectRow(sc, 1, {{1, "Aircraft", 2}, {10, "    KL", 7}, {30, "  TONS", 7}, {50, "    MW", 7},
                      {70, "    COST", 7}});
    expectRow(sc, 4, {{1, "--", 7}, {3, check, 7}, {4, "--", 7},
                      {6, "Speed:- 279 Kph/ 174.375 Mph 0.50g--", 7}, {42, "Stall!", 4}, {48, "-Agil:- 2 ", 7},
                      {58, dashes(58, 69), 7}, {70, "v 3 ", 7}, {74, dashes(74, 80), 7}});
}

TEST_F(HeadingTest, ThrustDriveFigureUsesDriveThrust) {
    // For this drive type the thrust in row 7 takes the place of the lift: 30 / 10 - 1 = 2.00g.
    // With no mass the quotient counts as zero instead of being divided, which leaves -1.00g.
    s.row(7).p1 = 2;
    s.row(7).p2 = 30;  // thrust in tons
    s.row(7).p3 = 500;
    s.totalTons = 10;
    draw();
    EXPECT_NE(sc.rowText(4).find(" 2.00g-Agil:- 0 "), std::string::npos) << sc.rowText(4);
    s.totalTons = 0;
    draw();
    EXPECT_NE(sc.rowText(4).find("-1.00g-Agil:- 0 "), std::string::npos) << sc.rowText(4);
}

}  // namespace
}  // namespace pd
