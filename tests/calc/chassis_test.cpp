// Hull capacity, mass and price, armour and body style, maneuver enhancement.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "calc/calc_fixture.h"

namespace pd {
namespace {

using calctest::RecordingProgress;

// Each entry's setup edits a fresh chassisBase(), and the remaining fields are what the state must
// hold after calculateChassis(). Every figure is given even where a case is about just one of
// them, so a side effect on another figure fails the case too.
struct ChassisCase {
    const char* what;
    std::function<void(DesignState&)> setup;
    // The capacity is 13.5 per unit of displacement, so 135 for the base displacement of 10. A
    // turret raises it; an open top does not lower it.
    float capacity;
    // For a ground craft this stays at the 7 set in chassisBase(). Aircraft and helicopters get
    // row 35's percentage of the capacity instead.
    float hullKL;
    float hullTons;
    float hullCost;
    // Row 3's p1 after the call: the value as entered, or the face average with its fraction
    // dropped when row 3's p3 is 1.
    float armourValue;
    const char* armourCode;
    float armourCost;
    // Row 2's p1 after the call. A kind of 2.5 must still read 2.5 here, because the rounding
    // serves the factor lookup and is not stored.
    float configurationKind;
    bool maneuverLine;
};

// Base: displacement 10, unit factors, plain body, ground craft at TL 12
// (tech band row 6, letter "F"); the hull row holds a volume of 7 and the body
// row a power of 9 from before, which only some cases may change.
DesignState chassisBase() {
    DesignState s = calctest::calcBaseState();
    s.row(1).p1 = 10.0f;
    s.row(1).kl = 7.0f;
    // Volume 4 and mass 5 are markers: the chassis step sets the armour row's value, code and
    // price, and must leave these two alone.
    s.row(3).kl = 4.0f;
    s.row(3).tons = 5.0f;
    s.row(4).mw = 9.0f;
    return s;
}

const float nan = std::numeric_limits<float>::quiet_NaN();

// The plain hull is the yardstick: 10 x 0.3 = 3 tons and a price of 13500, with the factors at 1.
// The other cases multiply these figures by the factors they set.
const ChassisCase chassisCases[] = {
    {"plain hull of 10", [](DesignState&) {}, 135, 7, 3, 13500, 0, "F", 0, 1, false},
    {"turreted 20 %",
     [](DesignState& s) {
         // A turret of 20 % scales capacity, mass and price by 1.2: 135 to 162, 3 to 3.6 and 13500
         // to 16200.
         s.row(4).p1 = 3;
         s.row(4).p2 = 20;
     },
     162, 7, 3.6f, 16200, 0, "F", 0, 1, false},
    {"open-topped 25 %",
     [](DesignState& s) {
         // An open top of 25 % leaves 0.75 of mass and price, 2.25 tons and 10125, while the
         // capacity keeps its full 135.
         s.row(4).p1 = 2;
         s.row(4).p2 = 25;
     },
     135, 7, 2.25f, 10125, 0, "F", 0, 1, false},
    {"open-topped 100 % takes both factors to 0",
     [](DesignState& s) {
         s.row(4).p1 = 2;
         s.row(4).p2 = 100;
     },
     135, 7, 0, 0, 0, "F", 0, 1, false},
    {"a body style of 2.5 is no style",
     [](DesignState& s) {
         // Body styles are matched exactly, unlike the configuration kind, which is rounded. The
         // 50 % is there to show up in the figures if 2.5 were taken for style 2 or 3.
         s.row(4).p1 = 2.5f;
         s.row(4).p2 = 50;
     },
     135, 7, 3, 13500, 0, "F", 0, 1, false},
    {"configuration kind 2 takes the table's p2",
     [](DesignState& s) {
         // The factor picked by the kind acts on the price alone: 13500 x 1.5 = 20250, with the
         // mass still 3.
         s.row(2).p1 = 2;
         s.configurationTable[1].p2 = 1.5f;
     },
     135, 7, 3, 20250, 0, "F", 0, 2, false},
    {"configuration kind 3 takes p3, with the row's own price and mass factors",
     [](DesignState& s) {
         // The price takes both factors, 13500 x 2 x 1.5 = 40500; the mass takes just the row's
         // tons, 3 x 0.5 = 1.5.
         s.row(2).p1 = 3;
         s.configurationTable[1].p3 = 2;
         s.configurationTable[1].cost = 1.5f;
         s.configurationTable[1].tons = 0.5f;
     },
     135, 7, 1.5f, 40500, 0, "F", 0, 3, false},
    {"configuration kind 2.5 rounds to 2 (ties to even)",
     [](DesignState& s) {
         // The two factors differ so that the rounding direction shows: p2 gives 27000, while
         // rounding up to p3 would give 40500.
         s.row(2).p1 = 2.5f;
         s.configurationTable[1].p2 = 2;
         s.configurationTable[1].p3 = 3;
     },
     135, 7, 3, 27000, 0, "F", 0, 2.5f, false},
    {"configuration kind 3.5 rounds to 4 (the table's p4)",
     [](DesignState& s) {
         s.row(2).p1 = 3.5f;
         s.configurationTable[1].p4 = 4;
     },
     135, 7, 3, 54000, 0, "F", 0, 3.5f, false},
    {"a configuration kind outside the record's values reads p0",
     [](DesignState& s) {
         s.row(2).p1 = 40;
         s.configurationTable[1].p0 = 0.5f;
     },
     135, 7, 3, 6750, 0, "F", 0, 40, false},
    {"a configuration code that is not a digit selects row 0",
     [](DesignState& s) {
         s.row(2).code.assign(1, 'X');
         s.configurationTable[0].tons = 2;
         s.configurationTable[0].cost = 3;
     },
     135, 7, 6, 40500, 0, "F", 0, 1, false},
    {"configuration code 2 selects row 2",
     [](DesignState& s) {
         s.row(2).code.assign(1, '2');
         s.configurationTable[2].tons = 0.5f;
     },
     135, 7, 1.5f, 13500, 0, "F", 0, 1, false},
    {"a configuration code beyond the table selects row 0",
     [](DesignState& s) {
         s.row(2).code.assign(1, '9');
         s.configurationTable[0].cost = 2;
     },
     135, 7, 3, 27000, 0, "F", 0, 1, false},
    {"armour factor by the armour value",
     [](DesignState& s) {
         // The armour factor scales mass and price alike, so a factor of 2 doubles 3 tons to 6 and
         // 13500 to 27000.
         s.row(3).p1 = 5;
         s.armourFactors[5] = 2;
     },
     135, 7, 6, 27000, 5, "F", 0, 1, false},
    {"an armour value outside the factors reads factor 0",
     [](DesignState& s) {
         s.row(3).p1 = 101;
         s.armourFactors[0] = 0.5f;
     },
     135, 7, 1.5f, 6750, 101, "F", 0, 1, false},
    {"a NaN armour value reads factor 0",
     [](DesignState& s) {
         s.row(3).p1 = nan;
         s.armourFactors[0] = 0.5f;
     },
     135, 7, 1.5f, 6750, nan, "F", 0, 1, false},
    {"armour face by face, face 2 counted twice: (60 + 20) / 6 stored as 13",
     [](DesignState& s) {
         s.row(3).p3 = 1;
         // Elements 0 and 6 lie outside the sum for a hull without a turret; the 99 would push the
         // average far above 13. The quotient is 80 / 6 = 13.33, and factor 13 is then looked up
         // with the stored whole number.
         s.faceArmour = {0, 10, 20, 10, 10, 10, 99};
         s.armourFactors[13] = 2;
     },
     135, 7, 6, 27000, 13, "F", 0, 1, false},
    {"armour face by face on a turret counts face 6: (77 + 20) / 7 stored as 13",
     [](DesignState& s) {
         s.row(3).p3 = 1;
         s.row(4).p1 = 3;
         // Here 97 / 7 = 13.86 still gives 13, which shows that the fraction is dropped and not
         // rounded. Element 0 holds 99 because it must not count on a turret either.
         s.faceArmour = {99, 10, 20, 10, 10, 10, 17};
     },
     135, 7, 3, 13500, 13, "F", 0, 1, false},
    {"a NaN face gives armour value 0",
     [](DesignState& s) {
         // The 50 must be replaced: with p3 at 1 the faces decide the value, even when their
         // average is not a number.
         s.row(3).p1 = 50;
         s.row(3).p3 = 1;
         s.faceArmour = {0, 10, nan, 10, 10, 10, 0};
     },
     135, 7, 3, 13500, 0, "F", 0, 1, false},
    {"a tech level below every band uses band row 0",
     [](DesignState& s) {
         s.techLevel = 1;
         s.techBandTable[0].tons = 2;
         s.techBandTable[0].cost = 0.5f;
     },
     135, 7, 6, 6750, 0, "-", 0, 1, false},
    {"a tech level equal to a band's lowest level is in that band",
     [](DesignState& s) {
         // Equality must count as reaching the band. A strict comparison would pass over row 4,
         // losing both its letter D and its price factor of 3.
         s.techLevel = 8;
         s.techBandTable[4].cost = 3;
     },
     135, 7, 3, 40500, 0, "D", 0, 1, false},
    {"the highest-numbered band reached wins, even out of order",
     [](DesignState& s) {
         s.techLevel = 3;
         // Lowering row 7's lowest level to 1 makes level 3 reach it, so the choice goes by row
         // number and not by the closest level.
         s.techBandTable[7].p1 = 1;
         s.techBandTable[7].tons = 2;
     },
     135, 7, 6, 13500, 0, "G", 0, 1, false},
    {"reflective armour costs the hull price",
     [](DesignState& s) {
         // The armour price copies the finished hull price, turret included: 16200 and not 13500.
         // The hull therefore has to be priced first.
         s.row(3).p2 = 1;
         s.row(4).p1 = 3;
         s.row(4).p2 = 20;
     },
     162, 7, 3.6f, 16200, 0, "F", 16200, 1, false},
    {"an aircraft is always AF and reserves its maneuver enhancement",
     [](DesignState& s) {
         // The kind becomes 3 before the price is worked out, so p3 applies and doubles it to
         // 27000. The reserved volume is 10 % of 135 = 13.5, replacing the 7.
         s.row(22).p1 = 2;
         s.row(35).p1 = 10;
         s.configurationTable[1].p3 = 2;
     },
     135, 13.5f, 3, 27000, 0, "F", 0, 3, true},
    {"a helicopter with maneuver enhancement 0 has hull volume 0",
     [](DesignState& s) { s.row(22).p1 = 3; }, 135, 0, 3, 13500, 0, "F", 0, 3, true},
    {"negative maneuver enhancement gives hull volume 0",
     [](DesignState& s) {
         // Unclamped, -5 % of 135 would be a volume of -6.75.
         s.row(22).p1 = 2;
         s.row(35).p1 = -5;
     },
     135, 0, 3, 13500, 0, "F", 0, 3, true},
    {"maneuver enhancement on a turreted aircraft uses the larger capacity",
     [](DesignState& s) {
         s.row(22).p1 = 2;
         s.row(4).p1 = 3;
         s.row(4).p2 = 20;
         // Half of 162 is 81; half of the capacity without the turret would be 67.5. The turret
         // must be applied before the volume is taken.
         s.row(35).p1 = 50;
     },
     162, 81, 3.6f, 16200, 0, "F", 0, 3, true},
    {"a ground craft keeps its kind and its hull volume",
     [](DesignState& s) {
         s.row(2).p1 = 2;
         s.row(35).p1 = 50;
     },
     135, 7, 3, 13500, 0, "F", 0, 2, false},
};

TEST(Chassis, Figures) {
    for (const ChassisCase& t : chassisCases) {
        SCOPED_TRACE(t.what);
        DesignState s = chassisBase();
        t.setup(s);
        RecordingProgress progress;
        CalcContext c{s, progress};
        calculateChassis(c);
        EXPECT_FLOAT_EQ(s.hullCapacity, t.capacity);
        EXPECT_FLOAT_EQ(s.row(1).kl, t.hullKL);
        EXPECT_FLOAT_EQ(s.row(1).tons, t.hullTons);
        EXPECT_FLOAT_EQ(s.row(1).cost, t.hullCost);
        EXPECT_EQ(s.row(1).code, "0");
        // NaN compares unequal to itself, so an equality check could not pass for the case that
        // expects it.
        if (std::isnan(t.armourValue))
            EXPECT_TRUE(std::isnan(s.row(3).p1));
        else
            EXPECT_EQ(s.row(3).p1, t.armourValue);
        EXPECT_EQ(s.row(3).code, t.armourCode);
        EXPECT_FLOAT_EQ(s.row(3).cost, t.armourCost);
        EXPECT_EQ(s.row(3).kl, 4.0f);
        EXPECT_EQ(s.row(3).tons, 5.0f);
        EXPECT_EQ(s.row(2).p1, t.configurationKind);
        std::vector<std::string> expectedLines;
        if (t.maneuverLine) expectedLines.push_back("    Maneuver enhancement");
        // Comparing the whole list also proves that a ground craft reports no line at all from
        // this step.
        EXPECT_EQ(progress.events, expectedLines);
    }
}

// The turret's power comes from the hull volume as it stands before this
// calculation sets it: for an aircraft the maneuver enhancement volume of the
// previous calculation. Other body styles keep the row's power.
TEST(Chassis, TurretPowerUsesTheHullVolumeAsItStands) {
    // The step reads the hull volume for the turret's power before overwriting it. With the order
    // swapped, the aircraft case would use 16.2 and give 0.0324 instead of 0.014.
    struct Case {
        float body;
        float craftKind;
        float expectedMW;
        float hullKLAfter;
    } cases[] = {
        {3, 1, 7.0f * 0.2f * 0.01f, 7},       // ground craft: the hull volume as given
        {3, 2, 7.0f * 0.2f * 0.01f, 16.2f},   // aircraft: last call's volume, then 10 % of 162
        {1, 1, 9, 7},
        {2, 1, 9, 7},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << "body " << t.body << " kind " << t.craftKind);
        DesignState s = chassisBase();
        s.row(4).p1 = t.body;
        s.row(4).p2 = 20;
        s.row(22).p1 = t.craftKind;
        s.row(35).p1 = 10;
        RecordingProgress progress;
        CalcContext c{s, progress};
        calculateChassis(c);
        EXPECT_FLOAT_EQ(s.row(4).mw, t.expectedMW);
        EXPECT_FLOAT_EQ(s.row(1).kl, t.hullKLAfter);
    }
}

// Short factor tables and missing faces never read outside them.
TEST(Chassis, ShortTablesReadTheirFirstElement) {
    DesignState s = chassisBase();
    s.row(3).p1 = 3;
    s.row(3).p3 = 1;
    s.faceArmour = {6};  // faces 1 to 5 missing: each reads element 0
    // The armour value works out at 6, beyond this one-element table, so the lookup falls back to
    // element 0.
    s.armourFactors = {2.0f};
    s.techBandTable.resize(3);
    // Row 2 is now the last band; level 12 reaches its lowest level of 5, which gives the letter
    // B.
    s.techBandTable[2].p1 = 5;
    s.techBandTable[2].tons = 1.5f;
    s.techBandTable[2].code.assign(1, 'B');
    s.configurationTable.clear();
    RecordingProgress progress;
    CalcContext c{s, progress};
    calculateChassis(c);
    EXPECT_EQ(s.row(3).p1, 6.0f);  // (5 x 6 + 6) / 6
    EXPECT_EQ(s.row(3).code, "B");
    EXPECT_EQ(s.row(1).tons, 0.0f);  // no configuration row: factors 0
    EXPECT_EQ(s.row(1).cost, 0.0f);
    EXPECT_EQ(s.hullCapacity, 135.0f);
}

}  // namespace
}  // namespace pd

namespace pd {
namespace {

// The constants are singles: a displacement of 3 weighs 3 x 0.3f =
// 0.900000036 tons (with the double 0.3 it would be 0.899999976).
TEST(Chassis, ConstantsAreSingles) {
    DesignState s = chassisBase();
    s.row(1).p1 = 3;
    s.row(22).p1 = 2;
    s.row(35).p1 = 5;
    calctest::RecordingProgress progress;
    CalcContext c{s, progress};
    calculateChassis(c);
    // The check is exact on purpose: the two candidate values are neighbouring singles, and
    // EXPECT_FLOAT_EQ, which allows 4 units in the last place, would accept either.
    EXPECT_EQ(s.row(1).tons, 0.900000036f);
    EXPECT_EQ(s.hullCapacity, 40.5f);
    EXPECT_EQ(s.row(1).kl, 2.025f);
}

}  // namespace
}  // namespace pd
