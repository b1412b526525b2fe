// Drives, lift, rotors, engine armour and the water and take-off options.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "calc/calc_fixture.h"

namespace pd {
namespace {

using calctest::RecordingProgress;

const std::vector<std::string> drivesLines = {"    Drives", "    Aux water propulsion", "    STOL", "    VTOL",
                                              "    Seaplane"};

struct Previous {
    float tons = 0;
    float cost = 0;
};

void runDrives(DesignState& s, Previous previous = {}) {
    RecordingProgress progress;
    CalcContext c{s, progress};
    c.previousTons = previous.tons;
    c.previousCost = previous.cost;
    calculateDrives(c);
    EXPECT_EQ(progress.events, drivesLines);
}

// Base: C = 135, W = 240, tech level 12. Catalogue rows 1 to 38 all hold
// 0.1 KL, 0.02 tons, 100 credits, 3 tons of lift per unit and the tech
// level letter "A" (10). The drive row holds 1, 2, 3, 4 and a speed of 99
// from before; the engine armour row 5 tons and 6 credits; the rotor row a
// name and 7 tons.
DesignState drivesBase() {
    DesignState s = calctest::calcBaseState();
    s.hullCapacity = 135;
    s.powerOutput = 240;
    for (std::size_t i = 1; i < s.driveCatalogue.size(); ++i) {
        s.driveCatalogue[i] = calctest::entry("Drive", 0.1f, 0.02f, 100, 0);
        s.driveCatalogue[i].code.assign(1, 'A');
        s.driveCatalogue[i].p2 = 3;
    }
    Component& drive = s.row(7);
    drive.kl = 1;
    drive.tons = 2;
    drive.cost = 3;
    drive.mw = 4;
    drive.p3 = 99;
    s.row(23).tons = 5;
    s.row(23).cost = 6;
    s.row(23).kl = 8;
    s.row(32).name = fixedText("Old rotor", componentNameWidth);
    s.row(32).tons = 7;
    return s;
}

struct DriveCase {
    const char* what;
    std::function<void(DesignState&)> setup;
    float kl, tons, cost, mw;
    float lift;
    float power;
};

const float keptLift = -1;  // liftTons is set to this before each case

const DriveCase driveCases[] = {
    {"type 6: C x 0.03 MW, C x 0.15 tons, C x 500 credits plus the entry per MW",
     [](DesignState&) {}, 24, 25.05f, 91500, 4.05f, keptLift, 240},
    {"type 5", [](DesignState& s) { s.row(7).p1 = 5; }, 24, 25.05f, 91500, 4.05f, keptLift, 240},
    {"type 9: 0.02, 0.05 and 250", [](DesignState& s) { s.row(7).p1 = 9; }, 24, 11.55f, 57750, 2.7f, keptLift, 240},
    {"type 12: the multiplier scales the base and the additions",
     [](DesignState& s) {
         s.row(7).p1 = 12;
         s.row(7).p2 = 2;
     },
     48, 279.6f, 453000, 10.8f, keptLift, 240},
    {"type 15: 0.035, 0.125 and 500",
     [](DesignState& s) { s.row(7).p1 = 15; }, 24, 21.675f, 91500, 4.725f, keptLift, 240},
    {"a thrust drive keeps its four columns", [](DesignState& s) { s.row(7).p1 = 3; }, 1, 2, 3, 4, keptLift, 240},
    {"drive type 0 keeps its columns", [](DesignState& s) { s.row(7).p1 = 0; }, 1, 2, 3, 4, keptLift, 240},
    {"drive type 39 only clears the columns", [](DesignState& s) { s.row(7).p1 = 39; }, 0, 0, 0, 0, keptLift, 240},
    {"drive type 4.5 is in no range", [](DesignState& s) { s.row(7).p1 = 4.5f; }, 0, 0, 0, 0, keptLift, 240},
    {"a NaN drive type does nothing", [](DesignState& s) { s.row(7).p1 = std::numeric_limits<float>::quiet_NaN(); },
     1, 2, 3, 4, keptLift, 240},
    {"type 20 lift drive, two units, 4 % above its tech level",
     [](DesignState& s) {
         s.row(7).p1 = 20;
         s.row(7).p5 = 2;
     },
     0.2f, 0.0384f, 208, 0, 6.24f, 0.2496f},
    {"type 33 lift drive at its own tech level",
     [](DesignState& s) {
         s.row(7).p1 = 33;
         s.row(7).p5 = 4;
         s.techLevel = 10;
     },
     0.4f, 0.08f, 400, 0, 12, 0.48f},
    {"a lift drive whose letter is outside the code table counts it as -99",
     [](DesignState& s) {
         s.row(7).p1 = 20;
         s.row(7).p5 = 1;
         s.driveCatalogue[20].code.assign(1, 'O');
     },
     0.1f, -0.0244f, 322, 0, 9.66f, 0.3864f},
    {"type 35 rotor drive, main and tail rotor",
     [](DesignState& s) {
         s.row(7).p1 = 35;
         s.row(7).p5 = 2;
     },
     0.2f, 0.0384f, 208, 0, 49.92f, 3},
};

TEST(Drives, Figures) {
    for (const DriveCase& t : driveCases) {
        SCOPED_TRACE(t.what);
        DesignState s = drivesBase();
        s.row(7).p1 = 6;
        s.liftTons = keptLift;
        t.setup(s);
        runDrives(s);
        EXPECT_FLOAT_EQ(s.row(7).kl, t.kl);
        EXPECT_FLOAT_EQ(s.row(7).tons, t.tons);
        EXPECT_FLOAT_EQ(s.row(7).cost, t.cost);
        EXPECT_FLOAT_EQ(s.row(7).mw, t.mw);
        EXPECT_FLOAT_EQ(s.liftTons, t.lift);
        EXPECT_FLOAT_EQ(s.powerOutput, t.power);
        EXPECT_EQ(s.row(7).p3, 0.0f);
        // No engine armour: its mass and price are 0, its volume stays.
        EXPECT_EQ(s.row(23).tons, 0.0f);
        EXPECT_EQ(s.row(23).cost, 0.0f);
        EXPECT_EQ(s.row(23).kl, 8.0f);
    }
}

// Worked figures of a rotor drive: E.p2 2, two units, r 0.04. The rotors
// weigh a share of the drive mass before its tech-level reduction.
TEST(Drives, RotorArrangements) {
    struct Case {
        float arrangement;
        const char* name;
        float rotorTons;
        float lift;
    } cases[] = {
        {1, "Main & Tail Rotor   ", 2, 33.28f},
        {2, "Tandem Main Rotors  ", 3, 19.968f},
        {3, "Coaxial Main Rotors ", 2, 33.28f},
        {0, "Old rotor           ", 7, 33.28f},
        {4, "Old rotor           ", 7, 33.28f},
        {1.5f, "Old rotor           ", 7, 33.28f},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << "arrangement " << t.arrangement);
        DesignState s = drivesBase();
        Component& rotor = s.driveCatalogue[35];
        rotor.p2 = 2;
        rotor.tons = 2;
        s.row(7).p1 = 35;
        s.row(7).p5 = 2;
        s.row(32).p1 = t.arrangement;
        s.row(32).kl = 1;
        s.row(32).cost = 2;
        s.row(32).mw = 3;
        runDrives(s);
        EXPECT_EQ(s.row(32).name, t.name);
        EXPECT_FLOAT_EQ(s.row(32).tons, t.rotorTons);
        EXPECT_FLOAT_EQ(s.liftTons, t.lift);
        EXPECT_FLOAT_EQ(s.row(7).tons, 3.84f);
        EXPECT_EQ(s.powerOutput, 2.0f);
        EXPECT_EQ(s.row(32).kl, 1.0f);
        EXPECT_EQ(s.row(32).cost, 2.0f);
        EXPECT_EQ(s.row(32).mw, 3.0f);
    }
}

// Engine armour counts for lift and rotor drives only, per drive unit.
TEST(Drives, EngineArmour) {
    struct Case {
        float type;
        float armour;
        float tons;
        float cost;
    } cases[] = {
        {20, 2, 0.5f, 5000}, {36, 3, 0.75f, 7500}, {20, 0, 0, 0}, {36, -1, 0, 0}, {6, 2, 0, 0}, {3, 2, 0, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << "type " << t.type << " armour " << t.armour);
        DesignState s = drivesBase();
        s.row(7).p1 = t.type;
        s.row(7).p5 = 2;
        s.row(23).p1 = t.armour;
        runDrives(s);
        EXPECT_FLOAT_EQ(s.row(23).tons, t.tons);
        EXPECT_FLOAT_EQ(s.row(23).cost, t.cost);
    }
}

struct OptionCase {
    const char* what;
    float driveType;
    float water, takeOff, seaplane;
    Previous previous;
    float kl, tons, cost;
};

// The plant row holds 12 KL; C = 135.
const OptionCase optionCases[] = {
    {"no options", 6, 0, 0, 0, {100, 1000000}, 0, 0, 0},
    {"auxiliary water propulsion", 6, 1, 0, 0, {100, 1000000}, 0.6f, 0.6f, 600},
    {"water propulsion at a loaded mass equal to the capacity", 6, 1, 0, 0, {135, 0}, 0.6f, 0.6f, 600},
    {"no water propulsion when the loaded mass exceeded the capacity", 6, 1, 0, 0, {136, 0}, 0, 0, 0},
    {"no water propulsion for a thrust drive", 4, 1, 0, 0, {100, 0}, 0, 0, 0},
    {"water propulsion for a lift drive", 20, 1, 0, 0, {100, 0}, 0.6f, 0.6f, 600},
    {"STOL on the previous mass and price", 6, 0, 1, 0, {100, 1000000}, 0, 5, 300000},
    {"VTOL on the previous mass and price", 6, 0, 2, 0, {100, 1000000}, 0, 10, 500000},
    {"seaplane", 6, 0, 0, 1, {100, 1000000}, 0, 5, 250000},
    {"STOL and seaplane add up", 6, 0, 1, 1, {100, 1000000}, 0, 10, 550000},
    {"everything at once", 6, 1, 2, 1, {100, 1000000}, 0.6f, 15.6f, 750600},
    {"a take-off value of 3 is neither", 6, 0, 3, 0, {100, 1000000}, 0, 0, 0},
};

TEST(Drives, WaterAndTakeOffOptions) {
    for (const OptionCase& t : optionCases) {
        SCOPED_TRACE(t.what);
        DesignState s = drivesBase();
        s.row(5).kl = 12;
        s.row(7).p1 = t.driveType;
        s.row(7).p5 = 1;
        s.row(34).p1 = t.water;
        s.row(34).p2 = t.takeOff;
        s.row(34).p3 = t.seaplane;
        s.row(34).kl = s.row(34).tons = s.row(34).cost = 77;
        s.row(34).mw = 5;
        runDrives(s, t.previous);
        EXPECT_FLOAT_EQ(s.row(34).kl, t.kl);
        EXPECT_FLOAT_EQ(s.row(34).tons, t.tons);
        EXPECT_FLOAT_EQ(s.row(34).cost, t.cost);
        EXPECT_EQ(s.row(34).mw, 5.0f);
    }
}

// A drive type outside the catalogue reads the blank entry and never more.
TEST(Drives, ShortCatalogueReadsTheBlankEntry) {
    DesignState s = drivesBase();
    s.driveCatalogue.resize(10);
    s.driveCatalogue[0] = calctest::entry("Blank", 1, 1, 1, 0);
    s.row(7).p1 = 20;
    s.row(7).p5 = 3;
    runDrives(s);
    // The blank entry's letter is not a tech level: r = (12 + 99) x 2 / 100.
    EXPECT_FLOAT_EQ(s.row(7).kl, 3);
    EXPECT_FLOAT_EQ(s.row(7).cost, 3 * 3.22f);
    EXPECT_EQ(s.liftTons, 0.0f);

    s.driveCatalogue.clear();
    s.row(7).p1 = 6;
    runDrives(s);
    EXPECT_FLOAT_EQ(s.row(7).tons, 20.25f);
}

}  // namespace
}  // namespace pd

namespace pd {
namespace {

// The constants are singles; each figure below differs in its last digit
// from the one a double constant gives.
TEST(Drives, ConstantsAreSingles) {
    DesignState s = drivesBase();
    s.hullCapacity = 3;
    s.powerOutput = 0;
    s.row(7).p1 = 6;
    s.row(34).p2 = 1;
    runDrives(s, {9, 0});
    EXPECT_EQ(s.row(7).mw, 0.0899999961f);    // 3 x 0.03f
    EXPECT_EQ(s.row(7).tons, 0.450000018f);   // 3 x 0.15f
    EXPECT_EQ(s.row(34).tons, 0.450000018f);  // STOL: 9 x 0.05f

    s.row(34).p2 = 2;
    runDrives(s, {9, 0});
    EXPECT_EQ(s.row(34).tons, 0.900000036f);  // VTOL: 9 x 0.1f

    s.techLevel = 10;  // the drive's own level: no reduction
    s.row(7).p1 = 35;
    s.row(7).p5 = 1;
    s.row(32).p1 = 2;
    runDrives(s);
    EXPECT_EQ(s.liftTons, 14.4000006f);  // tandem rotors: 3 x 4.8f
}

}  // namespace
}  // namespace pd
