// Weapons with their ammunition, laser guide and stabilizer options, and the
// defence items, totalled in row 9.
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

void runWeapons(DesignState& s) {
    CalcProgress silent;
    CalcContext c{s, silent};
    calculateWeapons(c);
}

Weapon weapon(float number, float kl, float tons, float cost, float mw) {
    Weapon w;
    w.name = fixedText("Gun", weaponNameWidth);
    w.number = number;
    w.kl = kl;
    w.tons = tons;
    w.cost = cost;
    w.mw = mw;
    return w;
}

// Options: ammunition row 1 (kl 0.2, tons 0.1, cost 800, mw 0.5) and row 2;
// laser guide row 1 price 5000, row 2 price 700, row 0 price 3; stabilizer
// row 1 factor 0.5 and price 3000 per KL, row 0 factor 1 and price 10.
DesignState weaponBase() {
    // Row 0 of each option table has its own small price, 1, 3 or 10, so a total shows which
    // tables were read at row 0 and which were skipped.
    DesignState s = calctest::calcBaseState();
    s.ammunitionCatalogue[0] = entry("Row 0", 0, 0, 1, 0);
    s.ammunitionCatalogue[1] = entry("HEAP", 0.2f, 0.1f, 800, 0.5f);
    s.ammunitionCatalogue[2] = entry("APDS", 0.1f, 0.1f, 1200, 0);
    s.laserGuideTable[0] = {0, 0, 3};
    s.laserGuideTable[1] = {0, 8, 5000};
    s.laserGuideTable[2] = {0, 9, 700};
    s.stabilizerTable[0] = {0, 0, 1, 10, 0};
    s.stabilizerTable[1] = {0, 9, 0.5f, 3000, 60};
    s.row(9).kl = s.row(9).tons = s.row(9).cost = s.row(9).mw = 55;  // from before
    s.row(9).p2 = 7;                                                  // a defence DM from before
    return s;
}

struct WeaponCase {
    const char* what;
    std::function<void(DesignState&)> setup;
    float kl, tons, cost, mw;
};

const WeaponCase weaponCases[] = {
    {"no weapons and no defences: all four columns 0", [](DesignState&) {}, 0, 0, 0, 0},
    {"2 weapons of 1.5 KL and 20,000 with a stabilizer of factor 0.5 and price 3,000",
     [](DesignState& s) {
         // The stabilizer's volume is 0.5 x 1.5 = 0.75, taken from one weapon however many there
         // are, and its price is that volume times 3000. The totals are 3 + 0.75 = 3.75 kl and
         // 40000 + 2250 = 42250.
         s.weaponList[1] = weapon(2, 1.5f, 0, 20000, 0);
         s.weaponList[1].option[3] = 1;
     },
     3.75f, 0, 42250, 0},
    {"the number multiplies the weapon's four columns",
     [](DesignState& s) { s.weaponList[3] = weapon(3, 0.5f, 0.25f, 1000, 0.5f); },
     1.5f, 0.75f, 3000, 1.5f},
    {"ammunition once per record, whatever the number",
     [](DesignState& s) {
         s.weaponList[1] = weapon(4, 0, 0, 0, 0);
         s.weaponList[1].option[1] = 1;
     },
     0.2f, 0.1f, 800, 0.5f},
    {"laser guide once per record, price from column 2",
     [](DesignState& s) {
         s.weaponList[1] = weapon(3, 0, 0, 100, 0);
         s.weaponList[1].option[2] = 1;
     },
     0, 0, 5300, 0},
    {"all three options on two records",
     [](DesignState& s) {
         // Record 1 takes row 1 of all three tables; record 2 takes row 2 of the ammunition and
         // laser guide tables and has no stabilizer. Kl is 3 + 0.2 + 0.75 for the first and 1 +
         // 0.1 for the second, 5.05 together, so each record is charged for its own options.
         s.weaponList[1] = weapon(2, 1.5f, 0.8f, 20000, 0.2f);
         s.weaponList[1].option = {0, 1, 1, 1, 0, 0};
         s.weaponList[2] = weapon(1, 1, 0.5f, 10000, 0);
         s.weaponList[2].option = {0, 2, 2, 0, 0, 0};
     },
     F(3 + 0.2 + 0.75 + 1 + 0.1), F(1.6 + D(0.1f) + 0.5 + D(0.1f)), 40000 + 5000 + 800 + 2250 + 10000 + 700 + 1200,
     F(0.4 + D(0.5f))},
    {"a record with number 0 adds nothing, even with options",
     [](DesignState& s) {
         // The numbers -1 and NaN are treated like 0, which keeps a NaN from spreading into the
         // totals.
         s.weaponList[1] = weapon(0, 1.5f, 1, 20000, 1);
         s.weaponList[1].option = {0, 1, 1, 1, 0, 0};
         s.weaponList[2] = weapon(-1, 1.5f, 1, 20000, 1);
         s.weaponList[3] = weapon(nan, 1.5f, 1, 20000, 1);
     },
     0, 0, 0, 0},
    {"weapon record 0 and defence entry 0 never count",
     [](DesignState& s) {
         s.weaponList[0] = weapon(2, 1.5f, 1, 20000, 1);
         s.defenceCatalogue[0] = entry("Row 0", 1, 1, 1, 1);
         s.defenceCatalogue[0].p1 = 4;
     },
     0, 0, 0, 0},
    {"the last weapon record counts",
     [](DesignState& s) { s.weaponList[15] = weapon(1, 2, 1, 500, 0); }, 2, 1, 500, 0},
    {"defence items by number fitted",
     [](DesignState& s) {
         // Smoke gives 2 x 0.05 = 0.1 kl and the decoy adds 1. Entry 10 is the last of the
         // catalogue, and entry 3, with none fitted, must leave the four columns alone.
         Component& smoke = s.defenceCatalogue[1] = entry("Smoke", 0.05f, 0.25f, 500, 0.5f);
         smoke.p1 = 2;
         Component& last = s.defenceCatalogue[10] = entry("Decoy", 1, 1, 100, 0);
         last.p1 = 1;
         Component& unfitted = s.defenceCatalogue[3] = entry("Unfitted", 1, 1, 100, 1);
         unfitted.p1 = 0;
     },
     1.1f, 1.5f, 1100, 1},
    {"option rows outside their tables read row 0",
     [](DesignState& s) {
         // Stabilizer row 0 has factor 1, so it adds the weapon's own 2 kl, making 4, and costs 2
         // x 10 = 20. Ammunition row 0 adds 1 and laser guide row 0 adds 3, for a cost of 24.
         s.weaponList[1] = weapon(1, 2, 0, 0, 0);
         s.weaponList[1].option = {0, 9, 6, 1e9f, 0, 0};
     },
     4, 0, 1 + 3 + 20, 0},
    {"option slots are rounded to a row, ties to even: 2.5 is row 2, 1.5 is row 2",
     [](DesignState& s) {
         // Slot 1 picks ammunition row 2 at 1200 and slot 2 picks laser guide row 2 at 700.
         // Rounding halves upwards would send 2.5 to row 3 instead.
         s.weaponList[1] = weapon(1, 0, 0, 0, 0);
         s.weaponList[1].option = {0, 1.5f, 2.5f, 0, 0, 0};
     },
     0.1f, 0.1f, 700 + 1200, 0},
    {"an option slot of 0.4 is above 0 and rounds to row 0",
     [](DesignState& s) {
         // The slot is compared with 0 before it is rounded, so 0.4 counts as chosen and then
         // reads row 0, whose price of 3 proves the read. Comparing after rounding would leave the
         // cost at 0.
         s.weaponList[1] = weapon(1, 0, 0, 0, 0);
         s.weaponList[1].option = {0, 0, 0.4f, 0, 0, 0};
     },
     0, 0, 3, 0},
    {"NaN option slots are not above 0: no options",
     [](DesignState& s) {
         s.weaponList[1] = weapon(1, 1, 0, 0, 0);
         s.weaponList[1].option = {0, nan, nan, nan, 0, 0};
     },
     1, 0, 0, 0},
};

TEST(WeaponsTest, WeaponsOptionsAndDefences) {
    for (const WeaponCase& t : weaponCases) {
        SCOPED_TRACE(t.what);
        DesignState s = weaponBase();
        t.setup(s);
        runWeapons(s);
        const Component& r = s.row(9);
        EXPECT_FLOAT_EQ(r.kl, t.kl);
        EXPECT_FLOAT_EQ(r.tons, t.tons);
        EXPECT_EQ(r.cost, t.cost);
        EXPECT_FLOAT_EQ(r.mw, t.mw);
        EXPECT_EQ(r.p2, 0) << "the whole row comes from the template";
    }
}

TEST(WeaponsTest, ShortOptionTablesAndProgressLine) {
    DesignState s = weaponBase();
    s.laserGuideTable.clear();
    // The stabilizer option asks for row 1, which this one-row table does not have, and row 0
    // lacks the columns for factor and price. They count as 0, as do the emptied laser guide and
    // ammunition tables, so only the weapon's own figures remain.
    s.stabilizerTable = {{0, 0}};  // no column 2 or 3
    s.ammunitionCatalogue.clear();
    s.weaponList[1] = weapon(1, 1, 0, 100, 0);
    s.weaponList[1].option = {0, 1, 1, 1, 0, 0};
    RecordingProgress progress;
    CalcContext c{s, progress};
    calculateWeapons(c);
    EXPECT_EQ(progress.events, (std::vector<std::string>{"    Weapons & ammunition"}));
    EXPECT_EQ(s.row(9).kl, 1);
    EXPECT_EQ(s.row(9).cost, 100);
}

}  // namespace
}  // namespace pd
