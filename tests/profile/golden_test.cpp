// The profiles of the sample designs, one per craft kind, against the golden
// files in tests/data/golden: saved as the menu saves them after a load, and
// printed by `postdesign profile`. PD_UPDATE_GOLDEN=1 rewrites the golden
// files from the saved profiles (read every line before committing them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/design_file.h"
#include "actions/profile_command.h"
#include "actions/save_design.h"
#include "profile/profile_writer.h"
#include "profile/quickhelp.h"
#include "screens/heading.h"
#include "handover/sample_state.h"
#include "console/scripted_console.h"
#include "temp_drive.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

const fs::path examples = fs::path(PD_SOURCE_DIR) / "examples";
const fs::path golden = fs::path(PD_SOURCE_DIR) / "tests" / "data" / "golden";

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string withoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

struct GoldenProfile : ::testing::TestWithParam<const char*> {
    void SetUp() override {
        // 21 Dec 2026, the date of every golden credit line.
        setenv("SOURCE_DATE_EPOCH", "1797811200", 1);
    }
    void TearDown() override { unsetenv("SOURCE_DATE_EPOCH"); }
    std::string name() const { return GetParam(); }
};

TEST_P(GoldenProfile, SavedAfterALoad) {
    test::ProfileDrive drive;
    // The index entry goes to the current directory, A:\ (no quick-help root).
    test::ProfileDrive current('A');
    for (const char* extension : {".VHD", ".VHN"})
        if (fs::exists(examples / (name() + extension)))
            fs::copy_file(examples / (name() + extension), drive.path(name() + extension));

    ScriptedConsole sc;
    DesignState s = sampleState();
    ASSERT_TRUE(readDesignFile(s, drive.dos(name() + ".VHD")));
    drawHeading(s, checkLimits(s));
    CalcProgress silent;
    writeProfile(s, s.designFileName, 0, silent);
    const std::string saved = drive.read(name() + ".VHP");

    const fs::path goldenFile = golden / (name() + ".VHP");
    if (const char* update = std::getenv("PD_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        fs::create_directories(golden);
        std::ofstream(goldenFile, std::ios::binary) << saved;
    }
    ASSERT_TRUE(fs::exists(goldenFile)) << goldenFile;
    EXPECT_EQ(saved, bytesOf(goldenFile));
    EXPECT_TRUE(current.has(indexFileOf(s)));
}

TEST_P(GoldenProfile, PrintedByTheProfileCommand) {
    setDrive('E', examples.string());
    std::ostringstream out, err;
    const int status = profileCommand(std::nullopt, (examples / (name() + ".VHD")).string(), out, err);
    setDrive('E', std::nullopt);
    ASSERT_EQ(status, 0) << err.str();
    EXPECT_EQ(out.str(), withoutCarriageReturns(bytesOf(golden / (name() + ".VHP"))));
}

INSTANTIATE_TEST_SUITE_P(SampleDesigns, GoldenProfile, ::testing::Values("RANGER", "KESTREL", "OSPREY"));

}  // namespace
}  // namespace pd
