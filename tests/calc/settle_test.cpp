// Figures priced on the previous round's totals follow the design a round
// late; the calculation repeats its rounds until they settle, so its result
// is the design's whatever the state held before, and a further calculation
// changes nothing. A design that goes round between two states keeps one of
// them, the same from any start, and says which figures alternate.
#include <gtest/gtest.h>

#include <algorithm>

#include "calc/calc_fixture.h"

namespace pd {
namespace {

bool names(const Settling& s, const std::string& figure) {
    return std::find(s.alternating.begin(), s.alternating.end(), figure) != s.alternating.end();
}

TEST(CalculationSettles, FittedDesigns) {
    struct Case {
        DesignState state;
        // Figures that a single round from the blank start leaves short of
        // their settled value (text of calculatedDifferences).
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
        DesignState oneRound = t.state;
        CalcProgress silent;
        calculateRound(oneRound, 0, silent);
        DesignState s = t.state;
        calculateDesign(s);
        EXPECT_TRUE(s.settling.settled());
        EXPECT_GT(s.settling.rounds, 2);
        EXPECT_LT(s.settling.rounds, maxCalculationRounds);
        const std::string moved = calctest::calculatedDifferences(oneRound, s);
        for (const std::string& figure : t.dependOnPrevious)
            EXPECT_NE(moved.find(figure), std::string::npos) << figure << " in: " << moved;

        // Settled: one more round and one more calculation change nothing.
        DesignState again = s;
        calculateRound(again, 0, silent);
        EXPECT_EQ(calctest::calculatedDifferences(s, again), "");
        again = s;
        calculateDesign(again);
        EXPECT_EQ(calctest::calculatedDifferences(s, again), "");
        EXPECT_EQ(again.settling.rounds, 1);

    }
}

// The progress shows once per calculation, however many rounds it runs.
TEST(CalculationSettles, ProgressOncePerCalculation) {
    DesignState s = calctest::fittedAircraftDesign();
    calctest::RecordingProgress progress;
    calculateDesign(s, 0, progress);
    ASSERT_GT(s.settling.rounds, 2);
    EXPECT_EQ(std::count(progress.events.begin(), progress.events.end(), "<start>"), 1);
    EXPECT_EQ(std::count(progress.events.begin(), progress.events.end(), "    Chassis"), 1);
    EXPECT_EQ(progress.events.back(), "<finish>");
}

// A ground craft with auxiliary water propulsion whose loaded mass sits just
// under its hull capacity: with the water drive it is over, so the next round
// cannot fit it, and the round after can again, for ever.
DesignState alternatingDesign() {
    DesignState s = calctest::fittedGroundDesign();
    s.row(34).p1 = 0;
    calculateDesign(s);
    const float withoutWater = s.totalTons;
    s.row(34).p1 = 1;
    calculateDesign(s);
    const float water = s.row(34).tons;
    // Two custom features fitted: each adds half of what brings the mass
    // without the water drive to half the water drive under the capacity.
    const double add = (static_cast<double>(s.hullCapacity) - withoutWater - water / 2.0) / 2.0;
    s.customFeatureCatalogue[1].tons = static_cast<float>(s.customFeatureCatalogue[1].tons + add);
    return s;
}

TEST(CalculationSettles, AlternatingDesignKeepsTheLighterStateFromAnyStart) {
    const DesignState start = alternatingDesign();
    DesignState s = start;
    calculateDesign(s);
    ASSERT_FALSE(s.settling.settled()) << s.settling.rounds << " rounds";
    EXPECT_LT(s.settling.rounds, 10);
    EXPECT_TRUE(names(s.settling, "totalTons"));
    EXPECT_TRUE(names(s.settling, "row 34 tons"));
    // The state without the water drive is kept: the lower loaded mass.
    EXPECT_EQ(s.row(34).tons, 0.0f);
    EXPECT_LE(s.totalTons, s.hullCapacity);

    // Again from the kept state, and from other totals: the same figures,
    // and still said not to settle.
    DesignState again = s;
    calculateDesign(again);
    EXPECT_EQ(calctest::calculatedDifferences(s, again), "");
    EXPECT_FALSE(again.settling.settled());
    for (float tons : {0.0f, 1.0e6f}) {
        DesignState other = start;
        other.totalTons = tons;
        calculateDesign(other);
        EXPECT_EQ(calctest::calculatedDifferences(s, other), "") << tons;
    }
}

}  // namespace
}  // namespace pd
