// The command-line forms on the sample designs: the profile printed by
// postdesign profile is the golden profile, and the state printed by
// postdesign calc opens in the post-design menu as a hand-over file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "run_program.h"
#include "tmux_session.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
// Checks two commands by what they print. The profile text is compared whole with stored files,
// one per sample design. The calc output is written to a temporary file and opened by a second
// postdesign process inside tmux, where the test reads the menu from the screen, quits with a key
// and then looks at the exit status.
const std::string sourceDir = PD_SOURCE_DIR;
const std::string postdesign = std::string(PD_BINARY_DIR) + "/postdesign";

// The golden files may hold CR LF line ends while the comparison is with the printed text, so
// every CR is dropped from them first.
std::string withoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

TEST(CommandsTest, ProfileCommandPrintsTheGoldenProfiles) {
    for (const std::string name : {"RANGER", "KESTREL", "OSPREY"}) {
        // The fixed epoch keeps the date in the profile the same on every run.
        auto r = test::runChild(postdesign, {"profile", "examples/" + name + ".VHD"},
                                {"SOURCE_DATE_EPOCH=1797811200"}, sourceDir);
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        std::string golden = test::readWhole(sourceDir + "/tests/data/golden/" + name + ".VHP");
        EXPECT_EQ(r.out, withoutCarriageReturns(golden)) << name;
    }
    auto missing = test::runChild(postdesign, {"profile", "examples/NOSUCH.VHD"}, {}, sourceDir);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("NOSUCH"), std::string::npos) << missing.err;
}

TEST(CommandsTest, CalcOutputOpensInTheMenu) {
    if (!test::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    fs::path dir = fs::temp_directory_path() / ("pd-calc-e2e-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto r = test::runChild(postdesign, {"calc", "examples/KESTREL.VHD"}, {}, sourceDir);
    ASSERT_EQ(r.status, 0) << r.err;
    // The temporary stream is closed at the end of this statement, so the state is fully on disk
    // before the menu opens it.
    std::ofstream(dir / "state.json") << r.out;

    // The shell stores the program's exit status in a file, which may be read only after the
    // session has ended.
    test::TmuxSession t("cd " + test::shellQuote(sourceDir) + " && " + test::shellQuote(postdesign) + " " +
                        test::shellQuote((dir / "state.json").string()) + "; echo $? > " +
                        test::shellQuote((dir / "status").string()));
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_TRUE(t.waitForText("Kestrel light strike aircraft")) << t.lastScreen();
    EXPECT_NE(t.lastScreen().find("(Not changed)"), std::string::npos) << t.lastScreen();
    EXPECT_NE(t.lastScreen().find("VIEW profile (A:\\examples\\KESTREL.VHP)"), std::string::npos) << t.lastScreen();
    t.sendText("q");
    EXPECT_TRUE(t.waitUntilDead()) << t.capture();
    EXPECT_EQ(test::readWhole(dir / "status"), "0\n");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace pd
