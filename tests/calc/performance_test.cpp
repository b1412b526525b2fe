// Maximum speed by drive type, the two speed loops, the defence DM from the
// computer's name, and the agility.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "calc/calc_fixture.h"
#include "design/numeric.h"
#include "calc/performance.h"

namespace pd {
namespace {

using calctest::entry;
using calctest::RecordingProgress;

// Ordered comparisons with a NaN are false, so a loop condition or range test that meets one
// fails. The tables below use it only as input; an expected NaN could never pass EXPECT_EQ.
const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

TEST(PerformanceTest, PowerSpeedLoop) {
    struct Case {
        float x;
        float speed;
    };
    // The rows fit a loop that starts at i = x / 2 - 2, goes up by 1 to x / 2 and gives 5i + 5 for
    // the last i reached. For x = 900 that i is 450, hence 2255. For 2000.5 the steps are 998.25,
    // 999.25 and 1000.25; the last is above 1000, so 999.25 gives 5001.25. A loop that does not
    // run leaves a speed of 1.
    const Case cases[] = {
        {10, 30},
        {0, 5},
        {2500, 1},
        {900, 2255},
        {2004, 5005},     // the loop's last i is 1000
        {2000.5f, 5001.25f},  // stops at the last i not above 1000
        {2004.5f, 1},     // starts above 1000: the loop does not run
        {-200, -495},
        {nan, 1},         // the loop does not run
        {inf, 1},
        {-inf, 0},        // a step no longer changes i: no speed
        {-1e9f, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.x);
        // These speeds are whole numbers or quarters, which a float holds exactly, so no tolerance
        // is needed.
        EXPECT_EQ(powerSpeed(t.x), t.speed);
    }
}

TEST(PerformanceTest, PowerSpeedStepsInSinglePrecision) {
    // From -1.935 the single-precision steps overshoot x / 2 = 0.065, so the
    // loop stops one step early: 2.5x rather than 2.5x + 5.
    EXPECT_NEAR(powerSpeed(0.13f), 0.325f, 1e-6f);
    // From -1.94 the steps do reach x / 2 = 0.06, so the result is 2.5 x 0.12 + 5 = 5.3. Rounding
    // alone separates this line from the one above, so the loop's additions must stay in single
    // precision and in the same order.
    EXPECT_NEAR(powerSpeed(0.12f), 5.3f, 1e-6f);
}

TEST(PerformanceTest, LiftSpeedLoop) {
    struct Case {
        float x;
        float speed;
    };
    // The speed rises by 60 for each full 0.05 of x, from 120 at 0.10 to 6000 at 5, where it
    // stays. So 4.99 counts as 4.95, which is 99 steps, and gives 99 x 60 = 5940 rather than 1200
    // x 4.99 = 5988. Below 0.10 the speed is 1.
    const Case cases[] = {
        {0.05f, 1}, {0.0999f, 1}, {0.10f, 120}, {0.15f, 180}, {0.5f, 600}, {1, 1200},
        {4.99f, 5940}, {5, 6000}, {9, 6000}, {0, 1}, {-1, 1}, {-inf, 1}, {inf, 6000},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.x);
        EXPECT_EQ(liftSpeed(t.x), t.speed);
    }
}

// Ground craft, loaded mass 40, power 240, lift 60, drive type 6. The speed
// and afterburner speed hold 77 and 44 from before; the previous loaded mass
// less fuel and the power drawn give agility 0.
DesignState speedBase() {
    DesignState s = calctest::calcBaseState();
    s.totalTons = 40;
    s.powerOutput = 240;
    s.totalMW = 240;
    s.liftTons = 60;
    s.row(7).p1 = 6;
    // No formula tested here yields 77 or 44, so a field that was left alone can be told from one
    // that was set to 0 or 1.
    s.row(7).p3 = 77;
    s.row(35).p3 = 44;
    return s;
}

// The context works on the caller's state, so the tests read the results from s afterwards. The
// previous loaded mass travels in the context, not in the state; its default equals the totalTons
// of speedBase.
void runPerformance(DesignState& s, float previousTons = 40) {
    CalcProgress silent;
    CalcContext c{s, silent};
    c.previousTons = previousTons;
    calculatePerformance(c);
}

// The volume decides the mounting: a fitted weapon with kl 0 counts as outside, while one with a
// volume costs no speed. The caller can therefore make either kind with this helper.
Weapon externalWeapon(float number, float kl) {
    Weapon w;
    w.number = number;
    w.kl = kl;
    return w;
}

TEST(PerformanceTest, SpeedByDriveType) {
    struct Case {
        const char* what;
        std::function<void(DesignState&)> setup;
        float speed;
        float afterburner;
    };
    // Power drives pass a multiple of W / M to powerSpeed: 150 for types 5, 6 and 7, 200 for type
    // 9, 100 for types 12 and 15. They then add 15, or 25 for type 9. Type 6 has 240 / 40 x 150 =
    // 900, so 2255 + 15 = 2270. Thrust drives pass (thrust / M - 1) x 200, and lift drives pass
    // lift / M - 1 to liftSpeed.
    const Case cases[] = {
        {"type 6, W 240, M 40: powerSpeed(900) + 15", [](DesignState&) {}, 2270, 44},
        {"type 5", [](DesignState& s) { s.row(7).p1 = 5; }, 2270, 44},
        {"type 7, W = M: powerSpeed(150) + 15",
         [](DesignState& s) {
             s.row(7).p1 = 7;
             // An output equal to the loaded mass makes W / M = 1, so the argument is the type's
             // bare multiple.
             s.powerOutput = 40;
         },
         395, 44},
        {"type 9: powerSpeed(200) + 25",
         [](DesignState& s) {
             s.row(7).p1 = 9;
             s.powerOutput = 40;
         },
         530, 44},
        {"type 12: powerSpeed(100) + 15",
         [](DesignState& s) {
             s.row(7).p1 = 12;
             s.powerOutput = 40;
         },
         270, 44},
        {"type 15: powerSpeed(100) + 15",
         [](DesignState& s) {
             s.row(7).p1 = 15;
             s.powerOutput = 40;
         },
         270, 44},
        {"type 6 with loaded mass 0 keeps the speed", [](DesignState& s) { s.totalTons = 0; }, 77, 44},
        {"type 10 with a negative loaded mass keeps the speed",
         [](DesignState& s) {
             s.row(7).p1 = 10;
             s.totalTons = -5;
         },
         77, 44},
        {"type 6 with a power output that is not a number: no speed", [](DesignState& s) { s.powerOutput = nan; },
         0, 44},
        {"thrust equal to the loaded mass: x = 0, speed 5",
         [](DesignState& s) {
             s.row(7).p1 = 2;
             s.row(7).p2 = 40;
         },
         5, 44},
        {"thrust 50 on 40 tons: x = 50",
         [](DesignState& s) {
             s.row(7).p1 = 4;
             s.row(7).p2 = 50;
         },
         130, 44},
        {"thrust drive with loaded mass 0: speed 0",
         [](DesignState& s) {
             s.row(7).p1 = 1;
             s.row(7).p2 = 50;
             // A power drive keeps its old speed at loaded mass 0, but a thrust or lift drive sets
             // it to 0. One common guard before the division would break some of these rows.
             s.totalTons = 0;
         },
         0, 44},
        {"lift drive, lift 60 on 40 tons: liftSpeed(0.5)", [](DesignState& s) { s.row(7).p1 = 20; }, 600, 44},
        {"two weapon records mounted outside: 2 % less",
         [](DesignState& s) {
             s.row(7).p1 = 20;
             s.weaponList[1] = externalWeapon(1, 0);
             // The number 3 shows that records count, not weapons: two records take 2 % and leave
             // 600 x 0.98 = 588, whereas four weapons would leave 576.
             s.weaponList[2] = externalWeapon(3, 0);
             s.weaponList[3] = externalWeapon(1, 1.5f);   // inside the hull
             s.weaponList[4] = externalWeapon(0, 0);      // not fitted
             s.weaponList[0] = externalWeapon(1, 0);      // row 0 never counts
         },
         588, 44},
        {"rotor drive: a quarter, then 1 % less",
         [](DesignState& s) {
             // The lift gives 600 as for type 20, a quarter of it is 150, and one outside record
             // leaves 150 x 0.99 = 148.5.
             s.row(7).p1 = 36;
             s.weaponList[1] = externalWeapon(1, 0);
         },
         148.5f, 44},
        {"afterburners: (2 x 10 + 60) / 40 - 1 = 1",
         [](DesignState& s) {
             s.row(7).p1 = 20;
             // This 2 adds 20 to the lift of 60 for the afterburner speed only. The plain speed
             // still comes from the lift alone and stays at 600.
             s.row(7).p5 = 2;
             s.row(35).p2 = 1;
         },
         600, 1200},
        {"afterburners reduced by the same share",
         [](DesignState& s) {
             s.row(7).p1 = 33;
             s.row(7).p5 = 2;
             s.row(35).p2 = 1;
             s.weaponList[15] = externalWeapon(1, 0);
             s.weaponList[14] = externalWeapon(1, 0);
         },
         588, 1176},
        {"rotor drives have no afterburners",
         [](DesignState& s) {
             s.row(7).p1 = 34;
             s.row(35).p2 = 1;
         },
         150, 44},
        {"lift drive with loaded mass 0: no speed, no afterburner speed",
         [](DesignState& s) {
             s.row(7).p1 = 17;
             // With the afterburner on, its old 44 is overwritten with 0 as well, so no stale
             // figure outlives a loaded mass of 0.
             s.row(35).p2 = 1;
             s.totalTons = 0;
         },
         0, 0},
        {"drive type 0 changes nothing", [](DesignState& s) { s.row(7).p1 = 0; }, 77, 44},
        {"drive type 39 changes nothing", [](DesignState& s) { s.row(7).p1 = 39; }, 77, 44},
        {"drive type 7.5 is in no range", [](DesignState& s) { s.row(7).p1 = 7.5f; }, 77, 44},
        {"drive type NaN changes nothing", [](DesignState& s) { s.row(7).p1 = nan; }, 77, 44},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        DesignState s = speedBase();
        // The setup changes a fresh state each time, so no row depends on the one before it.
        t.setup(s);
        runPerformance(s);
        // The percentage reductions are not exact in binary, hence the comparison within a few
        // units in the last place.
        EXPECT_FLOAT_EQ(s.row(7).p3, t.speed);
        EXPECT_FLOAT_EQ(s.row(35).p3, t.afterburner);
    }
}

TEST(PerformanceTest, DefenceDmFromTheComputerName) {
    struct Case {
        std::string name;  // padded to 20 characters unless `asIs`
        bool asIs;
        float dm;
    };
    // With agility 0 the DM is 2 plus the number in the name, read from at most two characters.
    // "Model 4x" gives 2 + 4 = 6. Without "Model" the sixth and seventh characters are read: "30"
    // in "Unit 30" gives 32, while "te" in "Computer" is no number and leaves 2.
    const Case cases[] = {
        {"Model 2 computer", false, 4},
        {"Model 10", false, 12},
        {"Model 4x", false, 6},
        {"Model 20/fib", false, 22},
        {"Model 0", false, 2},   // "0 ": the second is not "0", so "0" alone
        {"Model  7", false, 2},  // " 7": the blank alone, no number
        {"Model -3", false, 2},
        {"Mark Model 3 unit", false, 5},
        {"No computer Model 9", false, 2},
        {"no Model 5", false, 7},       // only "No" in that case leaves the base
        {"Type 5 computer", false, 7},  // no "Model": characters 6 and 7 count
        {"Unit 30", false, 32},
        {"Computer", false, 2},
        {"Model 9", true, 11},  // a name shorter than its field gives what it has
        {"Model", true, 2},
        {"", true, 2},
        {std::string(20, '\0'), true, 2},  // a name never assigned
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        DesignState s = speedBase();
        s.computerCatalogue[1] = entry("", 0, 0, 0, 0);
        // Names marked asIs keep their own length, which checks that reading the two characters
        // does not run past the end of a short string.
        s.computerCatalogue[1].name = t.asIs ? t.name : fixedText(t.name, componentNameWidth);
        s.row(11).p1 = 1;
        runPerformance(s);
        // The agility is part of the DM, so it must be 0 for the dm column to hold.
        EXPECT_EQ(s.row(9).p3, 0);
        EXPECT_EQ(s.row(9).p2, t.dm);
    }
}

TEST(PerformanceTest, ComputerOutsideTheCatalogueNamesRowZero) {
    DesignState s = speedBase();
    s.computerCatalogue[0] = entry("Model 3", 0, 0, 0, 0);
    // Index 26 falls back to row 0. That row has a model number here so that the fallback shows: 2
    // + 3 = 5, not the bare 2.
    s.row(11).p1 = 26;
    runPerformance(s);
    EXPECT_EQ(s.row(9).p2, 5);
}

TEST(PerformanceTest, GroundCraftAgility) {
    struct Case {
        const char* what;
        float power, drawn, previousTons, fuel;
        float agility;
    };
    // The spare power is power less drawn, and the mass is the previous loaded mass less fuel: 240
    // - 180 = 60 on 40 - 4 = 36. The result is rounded down and held within 0 to 6. A huge finite
    // figure is capped at 6, but an infinite one gives 0.
    const Case cases[] = {
        {"worked: 60 spare MW on 36 unloaded tons: 9, capped at 6", 240, 180, 40, 4, 6},
        {"10 spare MW on 36 tons: floor(1.5)", 100, 90, 40, 4, 1},
        {"no spare power", 100, 100, 40, 4, 0},
        {"power short: below 0 becomes 0", 100, 120, 40, 4, 0},
        {"a previous mass equal to the fuel: no agility", 100, 90, 4, 4, 0},
        {"first calculation, previous mass 0 and no fuel", 100, 90, 0, 0, 0},
        {"unloaded mass below 0: floor(-1.5) becomes 0", 100, 90, 4, 40, 0},
        {"a power that is not a number", nan, 90, 40, 4, 0},
        {"an infinite spare power has no whole part", inf, 90, 40, 4, 0},
        {"a huge agility is capped at 6", 3e38f, 0, 40, 4, 6},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        DesignState s = speedBase();
        // Drive type 0 leaves the speed alone, so the NaN and infinite powers reach only the
        // agility.
        s.row(7).p1 = 0;
        s.powerOutput = t.power;
        s.totalMW = t.drawn;
        s.row(6).tons = t.fuel;
        runPerformance(s, t.previousTons);
        EXPECT_EQ(s.row(9).p3, t.agility);
        EXPECT_EQ(s.row(9).p2, 2 + t.agility) << "no computer name with a model";
    }
}

TEST(PerformanceTest, WorkedGroundCraftFigures) {
    DesignState s = speedBase();
    s.totalMW = 180;
    s.row(6).tons = 4;
    s.computerCatalogue[1] = entry("Model 2 computer", 0, 0, 0, 0);
    s.row(11).p1 = 1;
    RecordingProgress progress;
    CalcContext c{s, progress};
    c.previousTons = 40;
    calculatePerformance(c);
    // The speed must come first, because the agility of an aircraft is worked out from it.
    EXPECT_EQ(progress.events, (std::vector<std::string>{"    Road speed", "    DefDM & agility"}));
    EXPECT_EQ(s.row(7).p3, 2270);
    EXPECT_EQ(s.row(9).p3, 6);
    // The base 2, the model number 2 and the capped agility 6 make 10; the uncapped 9 would give
    // 13.
    EXPECT_EQ(s.row(9).p2, 10);
}

TEST(PerformanceTest, AircraftAgility) {
    struct Case {
        const char* what;
        std::function<void(DesignState&)> setup;
        float agility;
    };
    // Aircraft, lift drive type 20, lift 44 on 40 tons: x = 0.1, speed 120;
    // maneuver enhancement 10 %; panel kind 1 covering 0.5.
    // floor(120 / 100 + 0.1 / 90 x 100 + 0.5) = floor(1.81) = 1.
    const Case cases[] = {
        {"lift drive", [](DesignState&) {}, 1},
        {"the afterburner's x replaces the drive's: x2 = 0.6",
         [](DesignState& s) {
             // x2 = (20 + 44) / 40 - 1 = 0.6, but the speed term still uses the plain 120: 1.2 +
             // 0.67 + 0.5 = 2.37, rounded down to 2.
             s.row(7).p5 = 2;
             s.row(35).p2 = 1;
         },
         2},
        {"a larger panel coverage", [](DesignState& s) { s.panelCatalogue[1].p3 = 3.5f; }, 4},
        {"a power drive keeps no x: floor(speed / 100 + coverage), speed powerSpeed(15) + 15",
         [](DesignState& s) {
             s.row(7).p1 = 6;
             s.powerOutput = 4;
         },
         1},  // (42.5 + 15) / 100 + 0.5 = 1.075
        {"a thrust drive's x counts: (50 / 40 - 1) x 200 = 50",
         [](DesignState& s) {
             s.row(7).p1 = 3;
             // The speed is 130, so the sum is 1.3 + 50 / 90 x 100 + 0.5, about 57, and the cap of
             // 6 applies.
             s.row(7).p2 = 50;
         },
         6},
        {"maneuver enhancement 100 %: no agility",
         [](DesignState& s) { s.row(35).p1 = 100; }, 0},
        {"maneuver enhancement above 100 % turns the x term negative",
         [](DesignState& s) {
             s.row(7).p1 = 3;
             s.row(7).p2 = 50;
             // The divisor becomes 100 - 110 = -10, the x term -500, and the negative sum ends as
             // 0.
             s.row(35).p1 = 110;
         },
         0},
        {"a helicopter counts the same", [](DesignState& s) { s.row(22).p1 = 3; }, 1},
        {"a NaN maneuver enhancement: no agility", [](DesignState& s) { s.row(35).p1 = nan; }, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        DesignState s = speedBase();
        s.row(22).p1 = 2;
        s.row(7).p1 = 20;
        s.liftTons = 44;
        s.row(35).p1 = 10;
        s.panelCatalogue[1] = entry("Panels", 0, 0, 0, 0);
        s.panelCatalogue[1].p3 = 0.5f;
        s.row(12).p1 = 1;
        // The setup runs after the defaults, since several rows replace them.
        t.setup(s);
        runPerformance(s);
        EXPECT_EQ(s.row(9).p3, t.agility);
        EXPECT_EQ(s.row(9).p2, 2 + t.agility);
    }
}

}  // namespace
}  // namespace pd
