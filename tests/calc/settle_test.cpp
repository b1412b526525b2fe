// Figures priced on the previous calculation's totals follow the design one
// calculation late and settle: once the totals no longer change, a further
// calculation changes nothing.
#include <gtest/gtest.h>

#include "calc/calc_fixture.h"

namespace pd {
namespace {

TEST(CalculationSettles, FittedDesigns) {
    struct Case {
        DesignState state;
        // Figures that the second calculation must change (text of
        // calculatedDifferences).
        std::vector<std::string> dependOnPrevious;
    } cases[] = {
        // Extended endurance (row 6 p2), the crew figure from the computer
        // and the previous price (groundCrew(3,3)), the agility (row 9 p3)
        // and the defence DM (row 9 p2).
        {calctest::fittedGroundDesign(), {"row 6 value 2:", "groundCrew(3,3)", "row 9 value 3:", "row 9 value 2:"}},
        // STOL and seaplane mass and price (row 34 tons and cost).
        {calctest::fittedAircraftDesign(), {"row 34 value 8:", "row 34 value 9:", "groundCrew(3,3)"}},
        // VTOL mass and price.
        {calctest::fittedHelicopterDesign(), {"row 34 value 8:", "row 34 value 9:", "groundCrew(3,3)"}},
    };
    for (Case& t : cases) {
        SCOPED_TRACE(t.state.designName);
        DesignState& s = t.state;
        calculateDesign(s);
        DesignState first = s;
        calculateDesign(s);
        const std::string changed = calctest::calculatedDifferences(first, s);
        for (const std::string& figure : t.dependOnPrevious)
            EXPECT_NE(changed.find(figure), std::string::npos) << figure << " in: " << changed;
        // Figures that do not depend on the previous totals are there at once.
        EXPECT_EQ(first.hullCapacity, s.hullCapacity);
        EXPECT_EQ(first.row(1).tons, s.row(1).tons);
        EXPECT_EQ(first.row(8).kl, s.row(8).kl);

        int calls = 2;
        DesignState previous = s;
        for (; calls < 200; ++calls) {
            calculateDesign(s);
            if (calctest::calculatedDifferences(previous, s).empty()) break;
            previous = s;
        }
        ASSERT_LT(calls, 200) << "still changing: " << calctest::calculatedDifferences(previous, s);
        // Settled: the totals are those the call started from, and yet
        // another calculation changes nothing.
        EXPECT_EQ(previous.totalTons, s.totalTons);
        EXPECT_EQ(previous.totalCost, s.totalCost);
        EXPECT_EQ(previous.totalMW, s.totalMW);
        const DesignState settled = s;
        calculateDesign(s);
        EXPECT_EQ(calctest::calculatedDifferences(settled, s), "");
    }
}

}  // namespace
}  // namespace pd
