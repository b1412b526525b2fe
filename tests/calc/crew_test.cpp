// Crew totals, the crew figures from the computer, accommodation with
// cockpit armour, and the custom features in row 21.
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

// Runs the crew step alone on s, with the previous total price that the crew figures depend on
// passed through the context. The default of 0 gives an H of 0, which leaves groundCrew(3, 1)
// alone, so tests that are not about the computer need no price.
void runCrew(DesignState& s, float previousCost = 0) {
    CalcProgress silent;
    CalcContext c{s, silent};
    c.previousCost = previousCost;
    calculateCrew(c);
}

TEST(CrewTest, CrewTotalsByCraftKind) {
    struct Case {
        const char* what;
        float kind;
        float groundTotal;   // groundCrew(0, 0)
        // Set to 1 for a ground craft when position 2 of column 2 is filled; for the other kinds
        // the earlier 5 must survive.
        float driverFlag;    // groundCrew(3, 1)
        float craftTotal;    // craftCrew(0, 0)
        // Row 33's p1 to p5 after the call: a copy of craftCrew column 2 for aircraft and
        // helicopters, and the earlier 9s for ground craft.
        float row33[5];
    };
    // groundCrew column 2: 1, 2, 1, 3 (total 7); craftCrew column 2: 1, 2, 0,
    // 1, 4 (total 8); (3, 1) and both totals hold 5 from before, row 33 holds 9.
    const Case cases[] = {
        {"ground craft", 1, 7, 1, 5, {9, 9, 9, 9, 9}},
        {"aircraft", 2, 5, 5, 8, {1, 2, 0, 1, 4}},
        {"helicopter", 3, 5, 5, 8, {1, 2, 0, 1, 4}},
        {"a craft kind other than 1 counts as aircraft", 0, 5, 5, 8, {1, 2, 0, 1, 4}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        DesignState s = calctest::calcBaseState();
        s.row(22).p1 = t.kind;
        for (int i = 1; i <= 4; ++i) s.groundCrew[i][2] = (i == 4 ? 3.0f : i == 2 ? 2.0f : 1.0f);
        const float craft[6] = {0, 1, 2, 0, 1, 4};
        for (int i = 1; i <= 5; ++i) s.craftCrew[i][2] = craft[i];
        // These start at 5, a number no sum here produces, so a total belonging to the other craft
        // group is seen to be left alone and not recalculated.
        s.groundCrew[0][0] = s.craftCrew[0][0] = s.groundCrew[3][1] = 5;
        s.row(33).p1 = s.row(33).p2 = s.row(33).p3 = s.row(33).p4 = s.row(33).p5 = 9;
        runCrew(s);
        EXPECT_EQ(s.groundCrew[0][0], t.groundTotal);
        EXPECT_EQ(s.groundCrew[3][1], t.driverFlag);
        EXPECT_EQ(s.craftCrew[0][0], t.craftTotal);
        const Component& r = s.row(33);
        EXPECT_EQ((std::vector<float>{r.p1, r.p2, r.p3, r.p4, r.p5}),
                  (std::vector<float>(t.row33, t.row33 + 5)));
    }
}

TEST(CrewTest, GroundCrewWithoutPosition2KeepsTheFlag) {
    DesignState s = calctest::calcBaseState();
    // Just position 1 is filled, so the total is 1 while the flag keeps its 0; it is position 2
    // that sets it, not the presence of a crew.
    s.groundCrew[1][2] = 1;
    s.groundCrew[3][1] = 0;
    runCrew(s);
    EXPECT_EQ(s.groundCrew[3][1], 0);
    EXPECT_EQ(s.groundCrew[0][0], 1);
}

// The figures rest on prices scaled by tech level / 100,000: A from the previous total, B from the
// sensors, C from the weapons. With 12 and 2,000,000, A is 240. Then F = floor(rating x B / C) and
// H = A / (rating x B). Both become 0 when the rating, B or C is not above 0, although C has no
// part in H's own formula.
TEST(CrewTest, CrewFiguresFromTheComputer) {
    struct Case {
        const char* what;
        std::function<void(DesignState&)> setup;
        float previousCost;
        float f;          // groundCrew(2, 3)
        float h;          // groundCrew(3, 3)
        // Cleared to 0 when H is above 0 and at most 1; otherwise the 7 stays. An H of 0 or NaN
        // clears nothing.
        float driverFlag; // groundCrew(3, 1), 7 from before
    };
    // Base: tech level 12, sensor prices 50,000 (B = 6), weapons 200,000
    // (C = 24), computer row 1 of rating 2; row 0's rating is 3.
    const Case cases[] = {
        {"worked figures: F = floor(2 x 6 / 24) = 0, H = 240 / 12 = 20", [](DesignState&) {}, 2000000, 0, 20, 7},
        {"rating 10: F = floor(60 / 24) = 2, H = 240 / 60 = 4",
         [](DesignState& s) { s.computerCatalogue[1].p1 = 10; }, 2000000, 2, 4, 7},
        {"H of exactly 1 clears the flag: A = 12", [](DesignState&) {}, 100000, 0, 1, 0},
        {"H between 0 and 1 clears the flag", [](DesignState&) {}, 50000, 0, 0.5f, 0},
        {"a previous price of 0 gives H 0, the flag stays", [](DesignState&) {}, 0, 0, 0, 7},
        {"no computer: F (6) becomes 0, H from the rating of row 0",
         [](DesignState& s) {
             s.row(11).p1 = 0;
             // Row 0's rating of 24 would give F = floor(24 x 6 / 24) = 6, so the expected 0 shows
             // that F is suppressed when no computer is chosen, while H still uses that rating.
             s.computerCatalogue[0].p1 = 24;
         },
         2000000, 0, F(240.0 / 144), 7},
        {"no sensors: F 0 and H 0", [](DesignState& s) { s.sensorCatalogue[1].p1 = 0; }, 2000000, 0, 0, 7},
        {"no weapons: F 0 and H 0", [](DesignState& s) { s.row(9).cost = 0; }, 2000000, 0, 0, 7},
        {"a rating of 0: F 0 and H 0", [](DesignState& s) { s.computerCatalogue[1].p1 = 0; }, 2000000, 0, 0, 7},
        {"a negative tech level: B and C below 0, F 0 and H 0",
         [](DesignState& s) { s.techLevel = -12; }, 2000000, 0, 0, 7},
        {"sensor prices count by number fitted, row 0 never",
         [](DesignState& s) {
             // Four sensors at 12500 make the same 50,000 as the base, so F and H must match the
             // first case; counting row 0's 99999 would shift them.
             s.sensorCatalogue[1].cost = 12500;
             s.sensorCatalogue[1].p1 = 4;
             s.sensorCatalogue[0] = entry("Row 0", 0, 0, 99999, 0);
             s.sensorCatalogue[0].p1 = 1;
         },
         2000000, 0, 20, 7},
        {"a computer row outside the catalogue reads row 0; F stays, the row is not 0",
         [](DesignState& s) {
             // Row 0's rating of 8 gives F = floor(48 / 24) = 2 and H = 240 / 48 = 5. F is cleared
             // by a row number of 0, not by falling back to row 0.
             s.row(11).p1 = 40;
             s.computerCatalogue[0].p1 = 8;
         },
         2000000, 2, 5, 7},
        {"a NaN previous price gives a NaN H that clears nothing", [](DesignState&) {}, nan, 0, nan, 7},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        DesignState s = calctest::calcBaseState();
        s.techLevel = 12;
        Component& radar = s.sensorCatalogue[1] = entry("Radar", 0, 0, 50000, 0);
        radar.p1 = 1;
        s.row(9).cost = 200000;
        // A rating of 3 differs from row 1's 2, so reading the wrong row shows: H would be 240 /
        // 18 = 13.3 instead of 20.
        s.computerCatalogue[0].p1 = 3;
        s.computerCatalogue[1] = entry("Model 2", 0, 0, 0, 0);
        s.computerCatalogue[1].p1 = 2;
        s.row(11).p1 = 1;
        s.groundCrew[3][1] = 7;
        s.row(22).p1 = 2;  // an aircraft: the figures go to groundCrew all the same
        // Runs after the base values are in place, so a case can override any of them.
        t.setup(s);
        runCrew(s, t.previousCost);
        EXPECT_EQ(s.groundCrew[2][3], t.f);
        if (std::isnan(t.h))
            EXPECT_TRUE(std::isnan(s.groundCrew[3][3]));
        else
            EXPECT_FLOAT_EQ(s.groundCrew[3][3], t.h);
        EXPECT_EQ(s.groundCrew[3][1], t.driverFlag);
    }
}

// Volume per berth is 2 in row 17, 3 in row 18 and 4 in row 19; mass 0.02 and price 100 are the
// same for the three. Numbers are multiplied as they stand, so -1 gives negative figures and is
// not held at 0.
TEST(CrewTest, GroundCraftBerths) {
    struct Case {
        int row;
        float number;
        float kl, tons, cost;
    };
    const Case cases[] = {
        {18, 6, 18, F(6 * D(0.02f)), 600},  // adequate
        {17, 3, 6, F(3 * D(0.02f)), 300},   // cramped
        {19, 2, 8, F(2 * D(0.02f)), 200},   // roomy
        {18, 0, 0, 0, 0},
        {17, -1, -2, F(-1 * D(0.02f)), -100},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.row);
        DesignState s = calctest::calcBaseState();
        // The old 5s must be overwritten even for a number of 0, unlike the station rows, which
        // keep their figures in that case.
        for (int r = 17; r <= 19; ++r) s.row(r).kl = s.row(r).tons = s.row(r).cost = 5;
        // Two stations with a volume of 1 would put 2 into row 24 if the station step ran for a
        // ground craft.
        s.row(24).p1 = 2;
        s.stationCatalogue[1] = entry("Seat", 1, 1, 1, 0);
        s.row(t.row).p1 = t.number;
        runCrew(s);
        EXPECT_EQ(s.row(t.row).kl, t.kl);
        EXPECT_EQ(s.row(t.row).tons, t.tons);
        EXPECT_EQ(s.row(t.row).cost, t.cost);
        EXPECT_EQ(s.row(24).kl, 0) << "stations are not touched for ground craft";
    }
    // Ties the computed expectation to a plain number, so a wrong shared expression could not pass
    // unnoticed.
    EXPECT_FLOAT_EQ(F(6 * D(0.02f)), 0.12f);
}

TEST(CrewTest, AircraftStationsWithCockpitArmour) {
    struct Case {
        const char* what;
        float number;  // of station row 26 (kind 3)
        float armour;  // row 31
        float kl, tons, cost;
    };
    // Kind 3: 1.5 KL, 0.15 tons, 3,000 each; row 26 holds 5 from before.
    const Case cases[] = {
        {"two stations, no armour", 2, 0, 3, 0.3f, 6000},
        {"two stations with armour 4: once per row", 2, 4, 3, F(D(0.3f) + 0.5), F(6000 + 4 * D(0.0013f))},
        {"number 0 keeps the previous figures", 0, 4, 5, 5, 5},
        {"negative number keeps them too", -2, 4, 5, 5, 5},
        {"negative armour adds nothing", 1, -3, 1.5f, 0.15f, 3000},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        DesignState s = calctest::calcBaseState();
        s.row(22).p1 = 3;
        // The figures grow with the kind, so taking a neighbouring catalogue row would change the
        // results: kind 3 has a volume of 1.5, kind 2 just 1.
        for (int i = 1; i <= 7; ++i)
            s.stationCatalogue[static_cast<std::size_t>(i)] =
                entry("Station", 0.5f * static_cast<float>(i), 0.05f * static_cast<float>(i),
                      1000.0f * static_cast<float>(i), 0);
        Component& station = s.row(26);
        station.kl = station.tons = station.cost = 5;
        station.p1 = t.number;
        s.row(31).p1 = t.armour;
        // Four berths would come to a volume of 12 if the ground craft step ran; the 7 has to
        // stay.
        s.row(18).p1 = 4;
        s.row(18).kl = 7;
        runCrew(s);
        EXPECT_FLOAT_EQ(station.kl, t.kl);
        EXPECT_FLOAT_EQ(station.tons, t.tons);
        EXPECT_FLOAT_EQ(station.cost, t.cost);
        EXPECT_EQ(s.row(18).kl, 7) << "berths are not touched for aircraft and helicopters";
    }
}

TEST(CrewTest, StationKindsFollowTheirRows) {
    DesignState s = calctest::calcBaseState();
    s.row(22).p1 = 2;
    for (int i = 1; i <= 7; ++i) {
        s.stationCatalogue[static_cast<std::size_t>(i)] = entry("Station", static_cast<float>(i), 0, 0, 0);
        // Rows 24 to 30 hold kinds 1 to 7 in order. With one station in each, the row's volume
        // equals the catalogue volume it was read from.
        s.row(23 + i).p1 = 1;
    }
    // Leaves indexes 0 to 4, so kind 4 is the last with a row of its own. Row 0 gets 0.25, which
    // no other kind has, to make the fallback visible.
    s.stationCatalogue.resize(5);  // kinds 5 to 7 missing: they read row 0
    s.stationCatalogue[0] = entry("Row 0", 0.25f, 0, 0, 0);
    runCrew(s);
    const float expected[8] = {0, 1, 2, 3, 4, 0.25f, 0.25f, 0.25f};
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(s.row(23 + i).kl, expected[i]) << "kind " << i;
}

TEST(CrewTest, CustomFeatures) {
    struct Case {
        const char* what;
        std::function<void(DesignState&)> setup;
        float kl, tons, cost, mw;
    };
    const Case cases[] = {
        {"none fitted", [](DesignState&) {}, 0, 0, 0, 0},
        {"two winches and a searchlight",
         [](DesignState& s) {
             // Number times figure, summed over the entries: volume 2 x 0.5 + 0.5 = 1.5, mass 0.8
             // + 0.2 = 1, price 4000 + 500 = 4500, power 0.1 + 0.25 = 0.35.
             s.customFeatureCatalogue[1].p1 = 2;
             s.customFeatureCatalogue[10].p1 = 1;
         },
         1.5f, 1, 4500, 0.35f},
        {"entry 0 never counts, nor one with number 0 or NaN",
         [](DesignState& s) {
             s.customFeatureCatalogue[0].p1 = 3;
             s.customFeatureCatalogue[1].p1 = 0;
             // A NaN number must be skipped and not multiplied in, since one NaN would turn the
             // whole sum into NaN.
             s.customFeatureCatalogue[10].p1 = nan;
         },
         0, 0, 0, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        DesignState s = calctest::calcBaseState();
        s.customFeatureCatalogue[0] = entry("Row 0", 9, 9, 9, 9);
        s.customFeatureCatalogue[1] = entry("Winch", 0.5f, 0.4f, 2000, 0.05f);
        s.customFeatureCatalogue[10] = entry("Searchlight", 0.5f, 0.2f, 500, 0.25f);
        // Leftovers from an earlier run: the sums must start again from 0 and not build on the 8.
        s.row(21).kl = s.row(21).p3 = 8;
        t.setup(s);
        runCrew(s);
        EXPECT_FLOAT_EQ(s.row(21).kl, t.kl);
        EXPECT_FLOAT_EQ(s.row(21).tons, t.tons);
        EXPECT_EQ(s.row(21).cost, t.cost);
        EXPECT_FLOAT_EQ(s.row(21).mw, t.mw);
        EXPECT_EQ(s.row(21).p3, 0) << "rebuilt from the template";
    }
}

// The three lines appear in this order even with nothing fitted, because the step reports its
// parts whether or not they have anything to add up.
TEST(CrewTest, ProgressLines) {
    DesignState s = calctest::calcBaseState();
    RecordingProgress progress;
    CalcContext c{s, progress};
    calculateCrew(c);
    EXPECT_EQ(progress.events,
              (std::vector<std::string>{"    Crew", "    Accommodation", "    Custom Features"}));
}

}  // namespace
}  // namespace pd
