// Power plant, power output, fuel, batteries and extended endurance.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "calc/calc_fixture.h"

namespace pd {
namespace {

using calctest::RecordingProgress;

void runPower(DesignState& s, float previousMW = 0) {
    RecordingProgress progress;
    CalcContext c{s, progress};
    c.previousMW = previousMW;
    calculatePower(c);
    EXPECT_EQ(progress.events, (std::vector<std::string>{"    Power", "    Batteries"}));
}

// The size factor by plant type and size, at the exact band bounds. Each
// plant entry gives 1 MW per KL, so the power output is the factor times S.
TEST(Power, SizeFactorBands) {
    struct Case {
        float type;
        float size;
        float factor;
    } cases[] = {
        {1, 0.05f, 0.33f},  {1, 0.1f, 0.33f},  {1, 0.11f, 1},      {1, 10.99f, 1},
        {1, 11, 1.5f},      {2, 20, 1.5f},     {4, 0.1f, 0.33f},   {5, 11, 1.5f},
        {3, 49.99f, 1},     {3, 50, 2},        {3, 0.05f, 1},      {7, 0.000009f, 1},
        {7, 0.00001f, 0.25f}, {7, 0.25f, 0.25f}, {7, 0.255f, 1},   {7, 0.26f, 0.5f},
        {7, 0.5f, 0.5f},    {7, 0.505f, 1},    {7, 0.51f, 0.67f},  {7, 0.75f, 0.67f},
        {7, 0.76f, 1},      {7, 3, 1},         {7, 5.99f, 1},      {7, 6, 1.5f},
        {7, 9, 1.5f},       {7, std::nextafter(9.0f, 10.0f), 2},   {7, 13, 2},
        {7, std::nextafter(13.0f, 14.0f), 3},  {7, 200, 3},        {7, -1, 1},
        {0, 0.2f, 0.25f},   {1.5f, 0.2f, 0.25f},  // not a type of the first two rules
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << "type " << t.type << " size " << t.size);
        DesignState s = calctest::calcBaseState();
        for (auto& e : s.powerPlantCatalogue) e.p1 = 1;
        s.row(5).p1 = t.type;
        s.row(5).p2 = t.size;
        runPower(s);
        EXPECT_EQ(s.powerOutput, static_cast<float>(static_cast<double>(t.factor) * static_cast<double>(t.size)));
    }
}

struct PowerCase {
    const char* what;
    std::function<void(DesignState&)> setup;
    float previousMW;
    float power;
    float plantKL, plantTons, plantCost;
    float fuelKL, fuelTons, fuelCost;
    float effectiveDuration;
};

// Base: a ground craft, plant type 3 of size 60 (2 MW per KL, fuel use 0.01
// KL per KL and hour, hydrocarbons, 0.5 tons and 100 credits per KL), a
// duration of 10 hours. The fuel row holds 5 tons, 55 credits and an
// effective duration of 7 from before.
DesignState powerBase() {
    DesignState s = calctest::calcBaseState();
    Component& e = s.powerPlantCatalogue[3];
    e.p1 = 2;
    e.p2 = 0.01f;
    e.p3 = 1;
    e.tons = 0.5f;
    e.cost = 100;
    s.row(5).p1 = 3;
    s.row(5).p2 = 60;
    s.row(6).p1 = 10;
    s.row(6).tons = 5;
    s.row(6).cost = 55;
    s.row(6).p2 = 7;
    Component& jet = s.driveCatalogue[20];
    jet.code.assign(1, 'A');  // tech level 10: two levels below the design's 12
    jet.p3 = 0.05f;
    jet.p4 = 1;
    return s;
}

void aircraft(DesignState& s) { s.row(22).p1 = 2; }

const PowerCase powerCases[] = {
    {"hydrocarbons", [](DesignState&) {}, 0, 240, 60, 30, 6000, 6, 6, 1500, 10},
    {"plutonium",
     [](DesignState& s) { s.powerPlantCatalogue[3].p3 = 2; },
     0, 240, 60, 30, 6000, 6, 75, 450000, 10},
    {"hydrogen",
     [](DesignState& s) { s.powerPlantCatalogue[3].p3 = 3; },
     0, 240, 60, 30, 6000, 6, 0.42f, 210, 10},
    {"another fuel kind leaves the fuel's mass and price",
     [](DesignState& s) { s.powerPlantCatalogue[3].p3 = 7; },
     0, 240, 60, 30, 6000, 6, 5, 55, 10},
    {"an aircraft carries no plant and no plant fuel", aircraft, 0, 240, 0, 0, 0, 0, 0, 0, 10},
    {"an aircraft's lift drive burns its own fuel at 2 % less per tech level",
     [](DesignState& s) {
         aircraft(s);
         s.row(7).p1 = 20;
         s.row(7).p5 = 2;
     },
     0, 240, 0, 0, 0, 0.96f, 0.96f, 240, 10},
    {"a drive of type 16 burns no fuel of its own",
     [](DesignState& s) {
         s.row(7).p1 = 16;
         s.row(7).p5 = 2;
         s.driveCatalogue[16] = s.driveCatalogue[20];
     },
     0, 240, 60, 30, 6000, 6, 6, 1500, 10},
    {"the fuel kind of a fuel-burning drive is the drive's",
     [](DesignState& s) {
         s.row(7).p1 = 20;
         s.row(7).p5 = 2;
         s.driveCatalogue[20].p4 = 3;
     },
     0, 240, 60, 30, 6000, 0.96f, 0.0672f, 33.6f, 10},
    {"a drive code outside the code table counts as -99",
     [](DesignState& s) {
         s.row(7).p1 = 20;
         s.row(7).p5 = 2;
         s.driveCatalogue[20].code.assign(1, 'I');
     },
     0, 240, 60, 30, 6000, -1.22f, -1.22f, -305, 10},
    {"a battery plant: S x duration in the plant, no fuel, no size factor",
     [](DesignState& s) {
         s.powerPlantCatalogue[9] = s.powerPlantCatalogue[3];
         s.powerPlantCatalogue[9].p3 = 4;
         s.row(5).p1 = 9;
         s.row(5).p2 = 8;
     },
     0, 16, 80, 80, 8000, 0, 0, 0, 10},
    {"a battery plant on an aircraft holds S x duration all the same",
     [](DesignState& s) {
         aircraft(s);
         s.powerPlantCatalogue[9] = s.powerPlantCatalogue[3];
         s.powerPlantCatalogue[9].p3 = 4;
         s.row(5).p1 = 9;
         s.row(5).p2 = 8;
     },
     0, 16, 80, 80, 8000, 0, 0, 0, 10},
    {"a plant type outside the catalogue reads the blank entry",
     [](DesignState& s) { s.row(5).p1 = 27; }, 0, 0, 60, 0, 0, 0, 5, 55, 10},
    {"extended endurance: 10 x 240 / (240 - 40)",
     [](DesignState& s) {
         s.row(36).p5 = 1;
         s.row(36).p3 = 1;
         s.row(9).mw = 40;
         s.row(8).mw = 1000;
     },
     240, 240, 60, 30, 6000, 6, 6, 1500, 12},
    {"extended endurance sums each consumer left out",
     [](DesignState& s) {
         s.row(36).p5 = 2;
         s.row(36).p1 = 1;
         s.row(36).p2 = 1;
         s.row(36).p3 = 1;
         s.row(36).p4 = 1;
         s.row(8).mw = 10;
         s.row(20).mw = 20;
         s.row(9).mw = 30;
         s.row(21).mw = 40;
     },
     200, 240, 60, 30, 6000, 6, 6, 1500, 20},
    {"no power left over keeps the effective duration",
     [](DesignState& s) {
         s.row(36).p5 = 1;
         s.row(36).p1 = 1;
         s.row(8).mw = 240;
     },
     240, 240, 60, 30, 6000, 6, 6, 1500, 7},
    {"no previous power keeps the effective duration",
     [](DesignState& s) { s.row(36).p5 = 1; }, 0, 240, 60, 30, 6000, 6, 6, 1500, 7},
};

TEST(Power, Figures) {
    for (const PowerCase& t : powerCases) {
        SCOPED_TRACE(t.what);
        DesignState s = powerBase();
        t.setup(s);
        runPower(s, t.previousMW);
        EXPECT_FLOAT_EQ(s.powerOutput, t.power);
        EXPECT_FLOAT_EQ(s.row(5).kl, t.plantKL);
        EXPECT_FLOAT_EQ(s.row(5).tons, t.plantTons);
        EXPECT_FLOAT_EQ(s.row(5).cost, t.plantCost);
        EXPECT_FLOAT_EQ(s.row(6).kl, t.fuelKL);
        EXPECT_FLOAT_EQ(s.row(6).tons, t.fuelTons);
        EXPECT_FLOAT_EQ(s.row(6).cost, t.fuelCost);
        EXPECT_FLOAT_EQ(s.row(6).p2, t.effectiveDuration);
        EXPECT_EQ(s.row(5).mw, 0.0f);
        EXPECT_EQ(s.row(6).mw, 0.0f);
    }
}

// The fuel volume per hour is a single before the duration multiplies it:
// 0.3 KL x 0.3 gives 0.09 as a single, times 10 gives 0.900000036; carried
// through in double the figure would be 0.900000095.
TEST(Power, FuelVolumeIsASingleBeforeTheDuration) {
    DesignState s = powerBase();
    s.row(5).p2 = 0.3f;
    s.powerPlantCatalogue[3].p2 = 0.3f;
    s.row(6).p1 = 10;
    runPower(s);
    EXPECT_EQ(s.row(6).kl, 0.900000036f);
}

// Figures that cannot be computed give defined results and never trap.
TEST(Power, UndefinedInputsStayDefined) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    DesignState s = powerBase();
    s.row(5).p1 = nan;  // reads the blank entry
    s.row(5).p2 = inf;
    s.row(7).p1 = 20;
    s.row(7).p5 = nan;
    s.row(36).p5 = 1;
    s.row(8).mw = inf;
    s.row(36).p1 = 1;
    runPower(s, inf);
    EXPECT_EQ(s.row(6).p2, 7.0f);  // inf - inf is no power left over
    EXPECT_TRUE(std::isnan(s.row(6).kl));
}

}  // namespace
}  // namespace pd

namespace pd {
namespace {

// The constants are singles: 5 MW x 0.33f is 1.6500001 (the double 0.33
// gives 1.64999998); 3 KL of hydrogen weigh 3 x 0.07f = 0.210000008 tons.
TEST(Power, ConstantsAreSingles) {
    DesignState s = powerBase();
    s.powerPlantCatalogue[1] = s.powerPlantCatalogue[3];
    s.powerPlantCatalogue[1].p1 = 50;
    s.powerPlantCatalogue[1].p2 = 1;
    s.powerPlantCatalogue[1].p3 = 3;
    s.row(5).p1 = 1;
    s.row(5).p2 = 0.1f;
    s.row(6).p1 = 30;
    runPower(s);
    EXPECT_EQ(s.powerOutput, 1.65000010f);
    EXPECT_EQ(s.row(6).kl, 3.0f);
    EXPECT_EQ(s.row(6).tons, 0.210000008f);
}

}  // namespace
}  // namespace pd
