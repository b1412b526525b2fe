// The heading and the list of broken limits never disagree: a figure is red
// exactly when its limit is listed, and the design is valid exactly when
// nothing is.
#include <gtest/gtest.h>

#include <functional>

#include "calc/calc_fixture.h"
#include "calc/limits.h"
#include "console/scripted_console.h"
#include "screens/heading.h"

namespace pd {
namespace {

TEST(HeadingLimits, RedFiguresAreTheBrokenLimits) {
    const std::vector<std::function<DesignState()>> designs = {
        calctest::fittedGroundDesign, calctest::fittedAircraftDesign, calctest::fittedHelicopterDesign};
    for (std::size_t d = 0; d < designs.size(); ++d) {
        for (int pattern = 0; pattern < 8; ++pattern) {
            SCOPED_TRACE("design " + std::to_string(d) + ", pattern " + std::to_string(pattern));
            ScriptedConsole sc;
            DesignState s = designs[d]();
            calculateDesign(s);
            auto set = [](float& available, float used, bool broken) { available = broken ? used / 2 : used * 2; };
            set(s.hullCapacity, s.totalKL, pattern & 1);
            if (s.liftTons > 0) set(s.liftTons, s.totalTons, pattern & 2);
            set(s.powerOutput, s.totalMW, pattern & 4);
            const std::vector<BrokenLimit> broken = brokenLimits(s);

            clearScreen();
            drawHeading(s, checkLimits(s));
            auto red = [&sc](int column) { return sc.cell(3, column).fg == 4; };
            EXPECT_EQ(red(16), breaks(broken, LimitKind::Volume));
            EXPECT_EQ(red(36), breaks(broken, LimitKind::Mass));
            EXPECT_EQ(red(56), breaks(broken, LimitKind::Power));
            EXPECT_EQ(s.designValid == 1, broken.empty());
            EXPECT_EQ(sc.rowText(4).substr(2, 2) == "No", !broken.empty());
        }
    }
}

}  // namespace
}  // namespace pd
