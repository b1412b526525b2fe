// The limits a calculated design breaks: which ones, by how much, and the
// design rows that use the most, for a ground craft, an aircraft and a
// helicopter.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

#include "calc/calc_fixture.h"
#include "calc/limits.h"

namespace pd {
namespace {

using calctest::fittedAircraftDesign;
using calctest::fittedGroundDesign;
using calctest::fittedHelicopterDesign;

// The available figure of a limit: just below the used figure when it is to
// be broken, just above when not.
float availableFor(float used, bool broken) { return broken ? used * 0.75f : used * 1.25f + 1.0f; }

// Pairs each limit with its grand total; columnOf must pair the same kinds with the same units, or
// the sums over the rows would be compared with the wrong total.
float usedOf(const DesignState& s, LimitKind kind) {
    return kind == LimitKind::Volume ? s.totalKL : kind == LimitKind::Mass ? s.totalTons : s.totalMW;
}

float columnOf(const Component& c, LimitKind kind) {
    return kind == LimitKind::Volume ? c.kl : kind == LimitKind::Mass ? c.tons : c.mw;
}

TEST(BrokenLimits, EachLimitAloneTwoAtOnceAllAndNone) {
    // The design is held as a function so that each case builds and calculates its own copy; the
    // figures overwritten below cannot leak into the next case.
    struct Case {
        const char* what;
        std::function<DesignState()> design;
        bool volume, mass, power;
        std::vector<std::string> expected;
    };
    // The expected names stand in the order volume, mass, power, whichever of them are broken. The
    // ground craft has no case with a broken mass, since its mass is not limited without lift.
    const std::vector<Case> cases = {
        {"ground craft, none", fittedGroundDesign, false, false, false, {}},
        {"ground craft, volume", fittedGroundDesign, true, false, false, {"KL"}},
        {"ground craft, power", fittedGroundDesign, false, false, true, {"MW"}},
        {"ground craft, volume and power", fittedGroundDesign, true, false, true, {"KL", "MW"}},
        {"aircraft, none", fittedAircraftDesign, false, false, false, {}},
        {"aircraft, volume", fittedAircraftDesign, true, false, false, {"KL"}},
        {"aircraft, mass", fittedAircraftDesign, false, true, false, {"TONS"}},
        {"aircraft, power", fittedAircraftDesign, false, false, true, {"MW"}},
        {"aircraft, mass and power", fittedAircraftDesign, false, true, true, {"TONS", "MW"}},
        {"aircraft, all", fittedAircraftDesign, true, true, true, {"KL", "TONS", "MW"}},
        {"helicopter, none", fittedHelicopterDesign, false, false, false, {}},
        {"helicopter, volume and mass", fittedHelicopterDesign, true, true, false, {"KL", "TONS"}},
        {"helicopter, all", fittedHelicopterDesign, true, true, true, {"KL", "TONS", "MW"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DesignState s = c.design();
        calculateDesign(s);
        // The totals must be above 0 for the cases to work: three quarters of 0 is still 0, which
        // would not break the limit.
        ASSERT_GT(s.totalKL, 0);
        ASSERT_GT(s.totalTons, 0);
        ASSERT_GT(s.totalMW, 0);
        // The available figures are changed after the calculation and not recalculated, so the
        // totals stay put. A used figure of 100 gets 75 available when the limit is to break, an
        // excess of 25, and 126 when it is not.
        s.hullCapacity = availableFor(s.totalKL, c.volume);
        // A lift of 0 means that there is no mass limit. Writing a figure here would give such a
        // craft a limit it does not have.
        if (s.liftTons > 0) s.liftTons = availableFor(s.totalTons, c.mass);
        s.powerOutput = availableFor(s.totalMW, c.power);

        const std::vector<BrokenLimit> broken = brokenLimits(s);
        std::vector<std::string> names;
        for (const BrokenLimit& b : broken) names.push_back(b.name);
        EXPECT_EQ(names, c.expected);
        // Asks about all three kinds, so breaks must also answer false for a limit that is not in
        // the list.
        for (LimitKind kind : {LimitKind::Volume, LimitKind::Mass, LimitKind::Power})
            EXPECT_EQ(breaks(broken, kind), (kind == LimitKind::Volume   ? c.volume
                                             : kind == LimitKind::Mass ? c.mass
                                                                       : c.power));

        for (const BrokenLimit& b : broken) {
            SCOPED_TRACE(b.name);
            float available = b.kind == LimitKind::Volume ? s.hullCapacity
                              : b.kind == LimitKind::Mass ? s.liftTons
                                                          : s.powerOutput;
            EXPECT_EQ(b.used, usedOf(s, b.kind));
            EXPECT_EQ(b.available, available);
            EXPECT_FLOAT_EQ(b.excess, b.used - available);

            // The five largest rows, largest first, each its own stored figure.
            ASSERT_FALSE(b.contributors.empty());
            EXPECT_LE(b.contributors.size(), largestContributors);
            // The sum starts from what the unlisted rows add together, so listed and unlisted rows
            // must account for the whole total. Adding in double keeps this check from bringing in
            // noticeable rounding of its own.
            double sum = b.otherAmount;
            double shares = b.otherShare;
            int rowsWithFigure = 0;
            // Row 0 is no part of the design and is skipped. Rows holding 0 are not counted
            // either, so otherRows must leave them out.
            for (std::size_t r = 1; r < s.designTable.size(); ++r)
                if (columnOf(s.designTable[r], b.kind) != 0) ++rowsWithFigure;
            EXPECT_EQ(static_cast<int>(b.contributors.size()) + b.otherRows, rowsWithFigure);
            for (std::size_t k = 0; k < b.contributors.size(); ++k) {
                const LimitContributor& row = b.contributors[k];
                EXPECT_EQ(row.amount, columnOf(s.row(row.row), b.kind)) << "row " << row.row;
                EXPECT_EQ(row.name, designRowName(s, row.row));
                if (k > 0) {
                    EXPECT_GE(b.contributors[k - 1].amount, row.amount);
                }
                sum += row.amount;
                shares += row.share;
            }
            // No row left out adds more than the smallest one listed.
            for (std::size_t r = 1; r < s.designTable.size(); ++r) {
                // The list is sorted, so its last entry is the smallest. A larger row outside the
                // list would mean that the wrong rows were picked.
                bool listed = std::any_of(b.contributors.begin(), b.contributors.end(),
                                          [r](const LimitContributor& x) { return x.row == static_cast<int>(r); });
                if (!listed) {
                    EXPECT_LE(columnOf(s.designTable[r], b.kind), b.contributors.back().amount) << "row " << r;
                }
            }
            // What the grand totals added, row by row, in single precision.
            EXPECT_NEAR(sum, b.used, std::abs(b.used) * FLT_EPSILON * s.designTable.size());
            // Shares are percentages of the used figure, and with the unlisted rows included they
            // add up to 100 apart from rounding.
            EXPECT_NEAR(shares, 100.0, 1e-3);
        }
    }
}

// A design made too heavy for its lift by what it carries, not by a changed
// figure: the rows that grew are the ones named.
TEST(BrokenLimits, AnAircraftOverloadedByItsWeaponsNamesThem) {
    DesignState s = fittedAircraftDesign();
    calculateDesign(s);
    ASSERT_TRUE(brokenLimits(s).empty() || !breaks(brokenLimits(s), LimitKind::Mass));
    // 40 weapons of 3 tons add 120 tons through the weapon list, so the excess comes out of the
    // calculation and not from a figure set by hand.
    s.weaponList[1].number = 40;
    s.weaponList[1].tons = 3;
    calculateDesign(s);
    // Some figures, such as the take-off gear, are taken from the mass and price of a previous
    // run. After a single run they could still rest on the totals without the new weapons.
    calculateDesign(s);
    const std::vector<BrokenLimit> broken = brokenLimits(s);
    ASSERT_TRUE(breaks(broken, LimitKind::Mass));
    // The assertion above guarantees a match, so the result of find_if can be dereferenced. The
    // reference stays valid as long as the list broken does.
    const BrokenLimit& mass = *std::find_if(broken.begin(), broken.end(),
                                            [](const BrokenLimit& b) { return b.kind == LimitKind::Mass; });
    ASSERT_FALSE(mass.contributors.empty());
    EXPECT_EQ(mass.contributors[0].row, 9);
    EXPECT_EQ(mass.contributors[0].name, "Weapons & ammunition");
    EXPECT_GT(mass.contributors[0].share, 50.0f);
}

TEST(BrokenLimits, GroundCraftWithoutLiftHasNoMassLimit) {
    DesignState s = fittedGroundDesign();
    calculateDesign(s);
    // Without lift even a billion tons must not be reported, although the mass is far above the 0
    // available.
    s.liftTons = 0;
    s.totalTons = 1e9f;
    s.hullCapacity = s.totalKL;  // equal is within the limit
    s.powerOutput = s.totalMW;
    EXPECT_TRUE(brokenLimits(s).empty());
}

TEST(BrokenLimits, FiguresThatCannotBeComparedBreakNothing) {
    DesignState s = fittedAircraftDesign();
    calculateDesign(s);
    // The NaN stands on the used side for volume and on the available side for mass and power. A
    // comparison with NaN is false either way, so the test must be "used above available"; the
    // negated form "not within" would report all three.
    s.totalKL = std::nanf("");
    s.liftTons = std::nanf("");
    s.powerOutput = std::nanf("");
    EXPECT_TRUE(brokenLimits(s).empty());
}

TEST(BrokenLimits, RowsWithNothingToAddAreNeverAmongTheLargest) {
    DesignState s = fittedGroundDesign();
    calculateDesign(s);
    // A row that takes volume away and one whose figure is not a number.
    s.row(16).kl = -2.0f;
    // Both rows are changed after the calculation, so the total volume remains an ordinary number
    // and can still exceed the capacity of 1 set below.
    s.row(37).kl = std::nanf("");
    s.hullCapacity = 1.0f;
    const std::vector<BrokenLimit> broken = brokenLimits(s);
    ASSERT_TRUE(breaks(broken, LimitKind::Volume));
    // Volume comes first in the list whenever it is broken, so entry 0 is the volume limit here.
    for (const LimitContributor& c : broken[0].contributors) {
        EXPECT_GT(c.amount, 0) << c.name;
        EXPECT_NE(c.row, 16);
        EXPECT_NE(c.row, 37);
    }
}

// The rows cover each step of the fallback: a name in the table wins, then the name of the
// section, then the row number. Unset text and empty text both count as having no name.
TEST(DesignRowName, TableNameElseSectionNameElseRowNumber) {
    DesignState s = fittedGroundDesign();
    calculateDesign(s);
    // The leading spaces and the padding to the fixed width must both be gone from the returned
    // name.
    s.row(5).name = fixedText("  Diesel", componentNameWidth);
    s.row(21).name = unsetText(componentNameWidth);
    s.row(16).name = fixedText("", componentNameWidth);
    EXPECT_EQ(designRowName(s, 5), "Diesel");
    EXPECT_EQ(designRowName(s, 8), "Sensors");  // rebuilt from the blank template
    EXPECT_EQ(designRowName(s, 9), "Weapons & ammunition");
    EXPECT_EQ(designRowName(s, 21), "Custom Features");
    EXPECT_EQ(designRowName(s, 16), "row 16");
    // Row 99 is outside the table, so its number must be returned without reading a row.
    EXPECT_EQ(designRowName(s, 99), "row 99");
}

}  // namespace
}  // namespace pd
