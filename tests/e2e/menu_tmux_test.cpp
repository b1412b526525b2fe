// The post-design menu in a real terminal: started through the main
// program's stand-in, the + blank screen, a recalculation, the round trip
// through the main program and back with the same state, and Q.
#include <gtest/gtest.h>

#include <filesystem>

#include "run_program.h"
#include "tmux_session.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::shellQuote;
using test::TmuxSession;

// Drives one whole session by sending keys and waiting for the screen text each step leads to
// before going on. The steps depend on their order: Space marks the design as changed, the trip
// through the main program has to bring that mark back, and the question at Q appears because of
// it. The fixture supplies a private state directory and the shell command that tmux runs.
const std::string menuTitle = "Vehicle Design Post-Design Menu";

struct MenuTmuxTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        if (!test::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        dir = fs::temp_directory_path() / ("pd-menu-tmux-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "state");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The shell writes the exit status to a file, as the program is no direct child of the test.
    // The semicolon before echo lets a failing status be recorded too.
    std::string command() {
        std::string bin = std::string(PD_BINARY_DIR) + "/korvante";
        return "cd " + shellQuote(dir.string()) + " && XDG_STATE_HOME=" + shellQuote((dir / "state").string()) +
               " " + shellQuote(bin) + "; echo $? > " + shellQuote((dir / "status").string());
    }
};

TEST_F(MenuTmuxTest, MenuBlankScreenMainProgramRoundTripAndQuit) {
    TmuxSession t(command());
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_TRUE(t.waitForText(menuTitle)) << t.lastScreen();
    EXPECT_NE(t.lastScreen().find("(Not changed)"), std::string::npos) << t.lastScreen();
    EXPECT_NE(t.lastScreen().find("RETURN        Main Menu"), std::string::npos) << t.lastScreen();

    t.sendText("+");
    // Blank means that nothing but spaces and newlines is left. The check is repeated because the
    // screen is cleared some time after the key is sent.
    ASSERT_TRUE(test::waitUntil([&] { return t.capture().find_first_not_of(" \n") == std::string::npos; }))
        << t.capture();
    t.sendText("x");
    ASSERT_TRUE(t.waitForText(menuTitle)) << t.lastScreen();

    t.sendKey("Space");
    ASSERT_TRUE(t.waitForText("(Changed)")) << t.lastScreen();

    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Enter = post-design menu, Q = quit")) << t.lastScreen();
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText(menuTitle)) << t.lastScreen();
    EXPECT_NE(t.lastScreen().find("(Changed)"), std::string::npos) << "the state came back: " << t.lastScreen();

    t.sendText("q");
    ASSERT_TRUE(t.waitForText("Design not saved: quit anyway?")) << t.lastScreen();
    t.sendKey("Right");
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitUntilDead()) << t.capture();
    EXPECT_EQ(test::readWhole(dir / "status"), "0\n");
    EXPECT_EQ(t.capture().find(menuTitle), std::string::npos) << "the terminal is restored: " << t.capture();
    // tmux reports 1 here while a pane shows the alternate screen, so 0 means the program switched
    // back.
    EXPECT_EQ(t.format("#{alternate_on}"), "0");
}

}  // namespace
}  // namespace pd
