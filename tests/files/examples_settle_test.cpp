// The sample designs of examples/, loaded into the sample state and
// calculated again and again: the figures priced on the previous totals move
// at first and then settle.
#include <gtest/gtest.h>

#include "calc/calc_fixture.h"
#include "files/design_file.h"
#include "platform/dosfs.h"
#include "handover/sample_state.h"
#include "console/scripted_console.h"

namespace pd {
namespace {

TEST(ExampleDesignsSettle, RepeatedCalculations) {
    ScriptedConsole sc;
    setDrive('X', std::string(PD_SOURCE_DIR) + "/examples");
    for (const char* name : {"RANGER", "KESTREL", "OSPREY"}) {
        SCOPED_TRACE(name);
        DesignState s = sampleState();
        ASSERT_TRUE(readDesignFile(s, std::string("X:\\") + name + ".VHD"));
        int calls = 1;
        DesignState previous = s;
        for (; calls < 200; ++calls) {
            calculateDesign(s);
            if (calctest::calculatedDifferences(previous, s).empty()) break;
            previous = s;
        }
        ASSERT_LT(calls, 200) << "still changing: " << calctest::calculatedDifferences(previous, s);
        const DesignState settled = s;
        calculateDesign(s);
        EXPECT_EQ(calctest::calculatedDifferences(settled, s), "");
        // The aircraft and the helicopter price their take-off options on the
        // previous totals, so the figures right after a load are not the last.
        if (std::string(name) != "RANGER") {
            EXPECT_GT(calls, 2);
        }
    }
    setDrive('X', std::nullopt);
}

}  // namespace
}  // namespace pd
