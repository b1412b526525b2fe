// The calculation driver: entry guard, section groups by selector, the
// previous totals, the grand totals and the progress lines.
#include <gtest/gtest.h>

#include <limits>

#include "calc/calc_fixture.h"

namespace pd {
namespace {

using calctest::RecordingProgress;

const std::vector<std::string> closingLines = {"    CPs", "    Panels", "    Grand totals", "    Road speed",
                                               "    DefDM & agility", "<finish>"};

std::vector<std::string> expectedLines(std::vector<std::string> groupLines) {
    std::vector<std::string> lines = {"<start>", "    Chassis"};
    lines.insert(lines.end(), groupLines.begin(), groupLines.end());
    lines.insert(lines.end(), closingLines.begin(), closingLines.end());
    return lines;
}

const std::vector<std::string> powerLines = {"    Power", "    Batteries"};
const std::vector<std::string> driveLines = {"    Drives", "    Aux water propulsion", "    STOL", "    VTOL",
                                             "    Seaplane"};
const std::vector<std::string> sensorLines = {"    Sensors", "    Communicators", "    EM Mask"};
const std::vector<std::string> weaponLines = {"    Weapons & ammunition"};
const std::vector<std::string> crewLines = {"    Crew", "    Accommodation", "    Custom Features"};
const std::vector<std::string> environmentLines = {"    Environ", "    Computers"};

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(CalculateDesign, ProgressLinesOfAFullCalculation) {
    struct Case {
        const char* what;
        DesignState state;
        std::vector<std::string> lines;
    } cases[] = {
        {"ground craft", calctest::fittedGroundDesign(),
         expectedLines(join({powerLines, driveLines, sensorLines, weaponLines, crewLines, environmentLines}))},
        {"aircraft", calctest::fittedAircraftDesign(),
         expectedLines(join({{"    Maneuver enhancement"}, powerLines, driveLines, sensorLines, weaponLines, crewLines,
                             environmentLines}))},
        {"blank design", calctest::calcBaseState(),
         expectedLines(join({powerLines, driveLines, sensorLines, weaponLines, crewLines, environmentLines}))},
    };
    for (Case& t : cases) {
        SCOPED_TRACE(t.what);
        RecordingProgress progress;
        calculateDesign(t.state, 0, progress);
        EXPECT_EQ(progress.events, t.lines);
    }
}

// Each selector runs its own group only; the closing steps always run.
TEST(CalculateDesign, SelectorRunsOneGroup) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float selector;
        std::vector<std::string> groupLines;
    } cases[] = {
        {1, {"    Maneuver enhancement"}},
        {2, powerLines},
        {3, driveLines},
        {4, sensorLines},
        {5, weaponLines},
        {6, {}},
        {7, environmentLines},
        {8, crewLines},
        {9, {}},
        {-1, {}},
        {1.5f, {}},
        {nan, {}},
        {std::numeric_limits<float>::infinity(), {}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << "selector " << t.selector);
        DesignState s = calctest::fittedAircraftDesign();
        RecordingProgress progress;
        calculateDesign(s, t.selector, progress);
        EXPECT_EQ(progress.events, expectedLines(t.groupLines));
        EXPECT_EQ(s.designChanged, 1);
    }
}

// Partial recalculations are refused when they are not allowed: nothing is
// drawn and nothing changes. A full calculation always runs.
TEST(CalculateDesign, EntryGuard) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float selector;
        int16_t autoRecalc;
        bool runs;
    } cases[] = {
        {3, 0, false}, {6, 0, false}, {nan, 0, false}, {-0.0f, 0, true}, {0, 0, true}, {3, 1, true}, {3, -1, true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << "selector " << t.selector << " autoRecalc " << t.autoRecalc);
        DesignState s = calctest::fittedGroundDesign();
        s.autoRecalc = t.autoRecalc;
        s.designChanged = 0;
        s.designValid = 0;
        s.totalTons = 12345;
        const DesignState before = s;
        RecordingProgress progress;
        calculateDesign(s, t.selector, progress);
        if (t.runs) {
            EXPECT_FALSE(progress.events.empty());
            EXPECT_EQ(s.designChanged, 1);
            EXPECT_EQ(s.designValid, 1);
        } else {
            EXPECT_TRUE(progress.events.empty());
            EXPECT_EQ(calctest::calculatedDifferences(before, s), "");
            EXPECT_EQ(s.designChanged, 0);
            EXPECT_EQ(s.designValid, 0);
        }
    }
}

// With no group run, the totals are rebuilt from the rows as they stand:
// every row from 1 to the last, never row 0, and the new panel row once
// more on top of the panel row as it stood.
TEST(CalculateDesign, TotalsFromTheRowsAsTheyStand) {
    for (float selector : {6.0f, 9.0f}) {
        SCOPED_TRACE(testing::Message() << "selector " << selector);
        DesignState s = calctest::calcBaseState();
        s.designTable.resize(41, s.designTable[0]);  // a longer table counts to its end
        for (std::size_t i = 1; i < s.designTable.size(); ++i) {
            Component& r = s.designTable[i];
            r.kl = 1;
            r.tons = 2;
            r.mw = 0.5f;
            r.cost = 100000;
        }
        Component& blank = s.designTable[0];
        blank.kl = blank.tons = blank.mw = blank.cost = 1000;
        s.row(12).p1 = 1;
        s.panelCatalogue[1] = calctest::entry("Panel", 1, 1, 1, 1);
        s.panelCatalogue[1].p3 = 1;
        for (float& v : s.controlValues) v = 5;
        s.designChanged = 0;

        // One round: a second would sum the panel row it computed.
        CalcProgress silent;
        calculateRound(s, selector, silent);

        const Component& panels = s.row(12);
        EXPECT_GT(panels.p2, 0.0f);
        EXPECT_FLOAT_EQ(s.totalKL, 40 * 1 + panels.kl);
        EXPECT_FLOAT_EQ(s.totalTons, 40 * 2 + panels.tons);
        EXPECT_FLOAT_EQ(s.totalMW, 40 * 0.5f + panels.mw);
        EXPECT_FLOAT_EQ(s.totalCost, 40 * 100000 + panels.cost);
        EXPECT_EQ(s.controlValues[0], static_cast<float>(12.0 * static_cast<double>(s.totalCost) * 10.0));
        for (std::size_t i = 1; i < s.controlValues.size(); ++i) EXPECT_EQ(s.controlValues[i], 0.0f) << i;
        EXPECT_EQ(s.designChanged, 1);
        EXPECT_EQ(blank.kl, 1000.0f);
    }
}

// The grand totals are running sums of singles: adding 1 to 100,000,000
// leaves a single unchanged, so 36 rows of 1 after it add nothing (a sum in
// double would give 100,000,032).
TEST(CalculateDesign, TotalsAreRunningSumsOfSingles) {
    DesignState s = calctest::calcBaseState();
    for (std::size_t i = 1; i < s.designTable.size(); ++i) s.designTable[i].kl = 1;
    s.row(1).kl = 100000000;
    calculateDesign(s, 6);
    EXPECT_EQ(s.row(12).kl, 0.0f);
    EXPECT_EQ(s.totalKL, 100000000.0f);
}

// In a full calculation the panels are cleared before the first totals and
// added once; the totals are the sums of the rows the call leaves behind.
TEST(CalculateDesign, FullTotalsCountThePanelsOnce) {
    for (DesignState s : {calctest::fittedGroundDesign(), calctest::fittedAircraftDesign(),
                          calctest::fittedHelicopterDesign()}) {
        SCOPED_TRACE(s.designName);
        for (float& v : s.controlValues) v = 5;
        calculateDesign(s);
        float kl = 0, tons = 0, mw = 0, cost = 0;
        for (std::size_t i = 1; i < s.designTable.size(); ++i) {
            kl = static_cast<float>(static_cast<double>(kl) + s.designTable[i].kl);
            tons = static_cast<float>(static_cast<double>(tons) + s.designTable[i].tons);
            mw = static_cast<float>(static_cast<double>(mw) + s.designTable[i].mw);
            cost = static_cast<float>(static_cast<double>(cost) + s.designTable[i].cost);
        }
        EXPECT_FLOAT_EQ(s.totalKL, kl);
        EXPECT_FLOAT_EQ(s.totalTons, tons);
        EXPECT_FLOAT_EQ(s.totalMW, mw);
        EXPECT_FLOAT_EQ(s.totalCost, cost);
        EXPECT_GT(s.row(12).p2, 0.0f);
        EXPECT_EQ(s.controlValues[0], static_cast<float>(12.0 * static_cast<double>(s.totalCost) * 10.0));
        for (std::size_t i = 1; i < s.controlValues.size(); ++i) EXPECT_EQ(s.controlValues[i], 0.0f) << i;
    }
}

// The sections see the totals of the previous calculation: the take-off
// options are priced on them and the extended endurance stretched by them.
TEST(CalculateDesign, SectionsSeeThePreviousTotals) {
    DesignState s = calctest::fittedGroundDesign();
    s.totalTons = 100;
    s.totalCost = 1000000;
    s.totalMW = 240;
    s.row(34).p1 = 0;
    s.row(34).p2 = 2;  // VTOL
    s.row(36).p3 = 1;
    s.row(9).mw = 40;
    s.row(6).p1 = 10;
    CalcProgress silent;
    calculateRound(s, 2, silent);
    EXPECT_FLOAT_EQ(s.row(6).p2, 12);
    s.totalTons = 100;
    s.totalCost = 1000000;
    calculateRound(s, 3, silent);
    EXPECT_FLOAT_EQ(s.row(34).tons, 10);
    EXPECT_FLOAT_EQ(s.row(34).cost, 500000);
}

// A design table without all the rows the sections address is completed
// with copies of row 0 and calculated; its own rows are kept.
TEST(CalculateDesign, ShortDesignTableIsCompleted) {
    for (std::size_t rows : {0u, 1u, 5u, 37u}) {
        SCOPED_TRACE(testing::Message() << rows << " rows");
        DesignState s = calctest::calcBaseState();
        s.designTable.resize(rows);
        if (rows > 1) s.designTable[1].p1 = 10;
        if (rows > 0) s.designTable[0].name = fixedText("Template", componentNameWidth);
        calculateDesign(s);
        ASSERT_EQ(s.designTable.size(), 38u);
        if (rows > 1) {
            EXPECT_EQ(s.hullCapacity, 135.0f);
        }
        if (rows > 0) {
            EXPECT_EQ(s.designTable[37].name, fixedText("Template", componentNameWidth));
        }
    }
}

}  // namespace
}  // namespace pd
