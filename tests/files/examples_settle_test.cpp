// The sample designs of examples/, loaded into the sample state: their
// figures are settled right after the load, the same whatever design the
// state held before, and a further calculation changes nothing.
#include <gtest/gtest.h>

#include "calc/calc_fixture.h"
#include "files/design_file.h"
#include "files/design_text.h"
#include "files/file_fixture.h"
#include "platform/dosfs.h"
#include "handover/sample_state.h"
#include "console/scripted_console.h"

namespace pd {
namespace {

TEST(ExampleDesignsSettle, SettledRightAfterTheLoad) {
    ScriptedConsole sc;
    setDrive('X', std::string(PD_SOURCE_DIR) + "/examples");
    const char* const names[] = {"RANGER", "KESTREL", "OSPREY"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string file = std::string("X:\\") + name + ".VHD";
        DesignState s = sampleState();
        ASSERT_TRUE(readDesignFile(s, file));
        EXPECT_TRUE(s.settling.settled());
        // The aircraft and the helicopter price their take-off options on
        // the previous round's totals, so they need rounds to settle.
        if (std::string(name) != "RANGER") {
            EXPECT_GT(s.settling.rounds, 2);
        }

        const DesignState loaded = s;
        calculateDesign(s);
        EXPECT_EQ(calctest::calculatedDifferences(loaded, s), "");
        EXPECT_EQ(s.settling.rounds, 1);

        // Loaded after each other sample, calculated once or often: the same figures.
        for (const char* before : names) {
            DesignState other = sampleState();
            ASSERT_TRUE(readDesignFile(other, std::string("X:\\") + before + ".VHD"));
            for (int i = 0; i < 3; ++i) calculateDesign(other);
            ASSERT_TRUE(readDesignFile(other, file));
            EXPECT_EQ(calctest::calculatedDifferences(loaded, other), "") << "after " << before;
        }
    }
    setDrive('X', std::nullopt);
}

// A file whose environment section is short (an older or cut file) fits
// nothing beyond it, whatever the design loaded before fitted there.
TEST(ExampleDesignsSettle, AShortEnvironmentSectionKeepsNothingOfTheDesignBefore) {
    ScriptedConsole sc;
    test::TempDrive drive;
    drive.write("SHORT.VHD", test::DesignText()
                                 .head("SHORT ENVIRONMENT")
                                 .table(37, 5)
                                 .numbers(77)
                                 .numbers(33)
                                 .weapons(15)
                                 .numbers(2)
                                 .numbers(4)
                                 .numbers(10)
                                 .bytes());
    DesignState alone = sampleState();
    ASSERT_TRUE(readDesignFile(alone, drive.dos("SHORT.VHD")));
    DesignState after = sampleState();
    ASSERT_GE(after.environmentCatalogue.size(), 6u);
    after.environmentCatalogue[5].p1 = 3;  // fitted by the design before
    ASSERT_TRUE(readDesignFile(after, drive.dos("SHORT.VHD")));
    EXPECT_EQ(after.environmentCatalogue[5].p1, 0.0f);
    EXPECT_EQ(calctest::calculatedDifferences(alone, after), "");
}

}  // namespace
}  // namespace pd
