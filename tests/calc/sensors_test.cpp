// Sensors and communicators in row 8, the scan levels, the EM mask in row 20.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "calc/calc_fixture.h"
#include "design/numeric.h"

namespace pd {
namespace {

using calctest::entry;
using calctest::RecordingProgress;

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

void runSensors(DesignState& s) {
    CalcProgress silent;
    CalcContext c{s, silent};
    calculateSensors(c);
}

// p2, p3, p4 and p6 feed elements 1, 2, 3 and 5 of sensorScans directly, while p5 goes into the
// sum behind element 4. Tons and mw are fixed at 0.1 and 0.01, since the scan cases check only kl
// and cost.
Component sensor(float fitted, float kl, float cost, float aos, float pos, float pop, float pes, float pep) {
    Component e = entry("Sensor", kl, 0.1f, cost, 0.01f);
    e.p1 = fitted;
    e.p2 = aos;
    e.p3 = pos;
    e.p4 = pop;
    e.p5 = pes;
    e.p6 = pep;
    return e;
}

struct ScanCase {
    const char* what;
    std::function<void(DesignState&)> setup;
    float scans[6];  // elements 0 .. 5
    float kl;
    float cost;
};

// Element 0 of sensorScans holds 9 from before and is never touched; 1 to 5
// hold 8 from before and are cleared first.
const ScanCase scanCases[] = {
    {"no sensors", [](DesignState&) {}, {9, 0, 0, 0, 0, 0}, 0, 0},
    {"the best level of each scan kind, p2 p3 p4 p6",
     [](DesignState& s) {
         // The larger level wins for each kind separately: 3 over 2, 5 over 1, 4 over 1 and 3 over
         // 2, so both rows supply part of the result. Volumes and prices are added instead.
         s.sensorCatalogue[1] = sensor(1, 0.5f, 1000, 3, 1, 4, 0, 2);
         s.sensorCatalogue[2] = sensor(1, 0.25f, 500, 2, 5, 1, 0, 3);
     },
     {9, 3, 5, 4, 0, 3}, 0.75f, 1500},
    {"number fitted multiplies the columns, not the levels or the PES figure",
     [](DesignState& s) { s.sensorCatalogue[3] = sensor(3, 0.5f, 1000, 2, 0, 0, 4, 0); },
     {9, 2, 0, 0, 2, 0}, 1.5f, 3000},
    {"two sensors with PES 7 and 6: sum 13, half 6, level 4",
     [](DesignState& s) {
         // Either figure alone, 7 or 6, would give level 3. Only their sum reaches level 4, so
         // this case tells summing from taking the best.
         s.sensorCatalogue[1] = sensor(1, 0, 0, 0, 0, 0, 7, 0);
         s.sensorCatalogue[2] = sensor(2, 0, 0, 0, 0, 0, 6, 0);
     },
     {9, 0, 0, 0, 4, 0}, 0, 0},
    {"catalogue row 0 never counts",
     [](DesignState& s) { s.sensorCatalogue[0] = sensor(5, 1, 1000, 4, 4, 4, 30, 4); },
     {9, 0, 0, 0, 0, 0}, 0, 0},
    {"a sensor with number 0, negative or NaN counts for nothing, not even its levels",
     [](DesignState& s) {
         // These rows carry levels of 4 and a PES figure of 30, enough for level 5, so a row let
         // through would show in the scans as well as in kl and cost.
         s.sensorCatalogue[1] = sensor(0, 1, 1000, 4, 4, 4, 30, 4);
         s.sensorCatalogue[2] = sensor(-1, 1, 1000, 4, 4, 4, 30, 4);
         s.sensorCatalogue[3] = sensor(nan, 1, 1000, 4, 4, 4, 30, 4);
     },
     {9, 0, 0, 0, 0, 0}, 0, 0},
    {"the last catalogue row counts",
     [](DesignState& s) { s.sensorCatalogue[77] = sensor(1, 2, 100, 1, 0, 0, 0, 0); },
     {9, 1, 0, 0, 0, 0}, 2, 100},
    {"negative levels never beat the cleared 0",
     [](DesignState& s) { s.sensorCatalogue[1] = sensor(1, 0, 0, -2, -1, -1, 0, -3); },
     {9, 0, 0, 0, 0, 0}, 0, 0},
};

TEST(SensorsTest, ScanLevelsAndColumns) {
    for (const ScanCase& t : scanCases) {
        SCOPED_TRACE(t.what);
        DesignState s = calctest::calcBaseState();
        s.sensorScans = {9, 8, 8, 8, 8, 8};
        t.setup(s);
        runSensors(s);
        for (int k = 0; k <= 5; ++k) EXPECT_EQ(s.sensorScans[k], t.scans[k]) << "scan " << k;
        EXPECT_FLOAT_EQ(s.row(8).kl, t.kl);
        EXPECT_EQ(s.row(8).cost, t.cost);
    }
}

// The level rises in steps of the sum: 0 below 2, then 2 from 2, 3 from 6, 4 from 12 and 5 from
// 24, so level 1 does not occur here. Pairs such as 5.9 and 6 sit on either side of a step.
// Infinity gives 0 rather than the top level, as do the negative and NaN sums.
TEST(SensorsTest, PesLevelFromTheSummedFigures) {
    struct Case {
        float sum;
        float level;
    };
    const Case cases[] = {
        {0, 0},  {1, 0},  {1.99f, 0}, {2, 2},   {4, 2},    {5.9f, 2}, {6, 3},   {11, 3},     {12, 4},
        {13, 4}, {23, 4}, {24, 5},    {1e30f, 5}, {inf, 0}, {-4, 0},   {nan, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.sum);
        DesignState s = calctest::calcBaseState();
        s.sensorCatalogue[1] = sensor(1, 0, 0, 0, 0, 0, t.sum, 0);
        runSensors(s);
        EXPECT_EQ(s.sensorScans[4], t.level);
    }
}

TEST(SensorsTest, CommunicatorDivisorByTechLevel) {
    struct Case {
        int16_t techLevel;
        float divisor;
    };
    // |5 - TL| x 15, 1 at tech level 5.
    const Case cases[] = {{4, 15}, {5, 1}, {6, 15}, {12, 105}, {0, 75}, {-3, 120}, {32, 405}};
    // At tech level 5 the product would be 0, so a divisor of 1 keeps the division defined. Level
    // -3 is 8 steps away, 8 x 15 = 120, and level 32 is 27 steps away, 405.
    for (const Case& t : cases) {
        SCOPED_TRACE(t.techLevel);
        DesignState s = calctest::calcBaseState();
        s.techLevel = t.techLevel;
        Component& radio = s.communicatorCatalogue[1] = entry("Radio", 0.21f, 0.3f, 1000, 0.6f);
        radio.p1 = 2;
        runSensors(s);
        EXPECT_EQ(s.row(8).kl, F(D(0.21f) * 2 / t.divisor)) << "volume 0.21 x 2 / divisor";
        EXPECT_EQ(s.row(8).tons, F(D(0.3f) * 2 / t.divisor));
        EXPECT_EQ(s.row(8).mw, F(D(0.6f) * 2 / t.divisor));
        EXPECT_EQ(s.row(8).cost, 2000) << "the price is not divided";
    }
}

TEST(SensorsTest, WorkedCommunicatorAtTechLevel12) {
    DesignState s = calctest::calcBaseState();
    Component& radio = s.communicatorCatalogue[1] = entry("Radio", 0.21f, 0, 0, 0);
    radio.p1 = 2;
    // If row 0 counted, it would add 3 x 5 / 105, about 0.143, and swamp the expected 0.21 x 2 /
    // 105 = 0.004. The divisor 105 belongs to tech level 12, which the base state has to supply.
    s.communicatorCatalogue[0] = entry("Row 0", 5, 5, 5, 5);
    s.communicatorCatalogue[0].p1 = 3;
    runSensors(s);
    EXPECT_FLOAT_EQ(s.row(8).kl, 0.004f);
}

TEST(SensorsTest, RowEightIsRebuiltFromTheTemplate) {
    DesignState s = calctest::calcBaseState();
    s.row(0).name = fixedText("Template", componentNameWidth);
    s.row(0).p4 = 3;
    s.row(0).kl = 1;
    s.row(8).name = fixedText("Old", componentNameWidth);
    s.row(8).p2 = 7;
    s.row(8).kl = 50;
    s.row(8).cost = 99;
    // Template kl 1 plus the sensor's 0.5 gives 1.5; adding to the old row would give 50.5. p2
    // goes back to the template's 0 and p4 takes its 3.
    s.sensorCatalogue[1] = sensor(1, 0.5f, 1000, 0, 0, 0, 0, 0);
    runSensors(s);
    EXPECT_EQ(s.row(8).name, s.row(0).name);
    EXPECT_EQ(s.row(8).p2, 0);
    EXPECT_EQ(s.row(8).p4, 3);
    EXPECT_EQ(s.row(8).kl, 1.5f) << "the sums start from the template's figures";
    EXPECT_EQ(s.row(8).cost, 1000);
}

TEST(SensorsTest, EmMask) {
    struct Case {
        float fitted;
        float mw, kl, tons, cost;
    };
    // Of these values only 1 produces figures, each in proportion to the hull capacity; the cost
    // is 135 x 5000 = 675000. With the others the four columns must become 0, which the old value
    // 4 set below makes visible.
    const Case cases[] = {
        {1, F(135 * D(0.001f)), F(135 * D(0.002f)), F(135 * D(0.01f)), 675000},
        {0, 0, 0, 0, 0},
        {2, 0, 0, 0, 0},
        {nan, 0, 0, 0, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.fitted);
        DesignState s = calctest::calcBaseState();
        s.hullCapacity = 135;
        Component& mask = s.row(20);
        mask.p1 = t.fitted;
        mask.kl = mask.tons = mask.cost = mask.mw = 4;
        runSensors(s);
        EXPECT_EQ(mask.mw, t.mw);
        EXPECT_EQ(mask.kl, t.kl);
        EXPECT_EQ(mask.tons, t.tons);
        EXPECT_EQ(mask.cost, t.cost);
    }
}

TEST(SensorsTest, ProgressLinesAndShortLists) {
    DesignState s = calctest::calcBaseState();
    // Only elements 1 and 2 can receive levels; those for 3, 4 and 5 are dropped and the list does
    // not grow. The emptied communicator catalogue still gets its progress line.
    s.sensorScans.resize(3);  // a scan list too short for the five kinds
    s.sensorCatalogue[1] = sensor(1, 0, 0, 2, 2, 2, 20, 2);
    s.communicatorCatalogue.clear();
    RecordingProgress progress;
    CalcContext c{s, progress};
    calculateSensors(c);
    EXPECT_EQ(progress.events, (std::vector<std::string>{"    Sensors", "    Communicators", "    EM Mask"}));
    EXPECT_EQ(s.sensorScans, (std::vector<float>{0, 2, 2}));
}

}  // namespace
}  // namespace pd
