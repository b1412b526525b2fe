// Leaving the post-design menu in a real terminal without losing anything:
// a hand-over file that cannot be written, a terminal that goes away, and Q
// with a design that was changed.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "run_program.h"
#include "tmux_session.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::shellQuote;
using test::TmuxSession;

const std::string menuTitle = "Vehicle Design Post-Design Menu";

struct LeavingTmuxTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        if (!test::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        dir = fs::temp_directory_path() / ("pd-leaving-tmux-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "state");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path handoverFile() const { return dir / "state" / "postdesign" / "handover.json"; }
    // The stand-in main program, which hands the sample design to the menu;
    // `prefix` runs in the shell before it. Standard error goes to "err",
    // the exit status to "status".
    std::string command(const std::string& prefix = "") {
        std::string bin = std::string(PD_BINARY_DIR) + "/korvante";
        return prefix + "cd " + shellQuote(dir.string()) + " && XDG_STATE_HOME=" +
               shellQuote((dir / "state").string()) + " " + shellQuote(bin) + " 2> " +
               shellQuote((dir / "err").string()) + "; echo $? > " + shellQuote((dir / "status").string());
    }
    std::string status() { return test::readWhole(dir / "status"); }
};

// RETURN with a state directory that has become a file: the failure is on
// the prompt row, a key brings the menu back with the design still changed,
// and once the directory is back RETURN hands the design over.
TEST_F(LeavingTmuxTest, AHandBackThatCannotBeWrittenKeepsTheMenuAndTheDesign) {
    TmuxSession t(command());
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_TRUE(t.waitForText(menuTitle)) << t.lastScreen();
    t.sendKey("Space");
    ASSERT_TRUE(t.waitForText("(Changed)")) << t.lastScreen();

    fs::rename(dir / "state" / "postdesign", dir / "state" / "away");
    std::ofstream(dir / "state" / "postdesign") << "a file where the directory was";
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("cannot write")) << t.lastScreen();
    t.sendText("x");
    ASSERT_TRUE(t.waitForText("(Changed)")) << t.lastScreen();
    EXPECT_NE(t.lastScreen().find(menuTitle), std::string::npos) << t.lastScreen();

    fs::remove(dir / "state" / "postdesign");
    fs::rename(dir / "state" / "away", dir / "state" / "postdesign");
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Enter = post-design menu, Q = quit")) << t.lastScreen();
    t.sendText("q");
    ASSERT_TRUE(t.waitUntilDead()) << t.capture();
    EXPECT_EQ(status(), "0\n");
}

// The pane closed while SIGHUP is ignored, with the file selector waiting
// for a key: the program ends at once with status 1 and a line on standard
// error, and the hand-over file is as it was.
TEST_F(LeavingTmuxTest, ATerminalThatGoesAwayEndsTheProgramAtOnce) {
    TmuxSession t(command("trap '' HUP; "));
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_TRUE(t.waitForText(menuTitle)) << t.lastScreen();
    t.sendKey("Space");
    ASSERT_TRUE(t.waitForText("(Changed)")) << t.lastScreen();
    t.sendText("2");
    // A changed design is asked for before a load replaces it.
    ASSERT_TRUE(t.waitForText("Design not saved: load anyway?")) << t.lastScreen();
    t.sendKey("Right");
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Select load file")) << t.lastScreen();
    const std::string handedOver = test::readWhole(handoverFile());
    const int program = test::childProcessOf(t.panePid());
    ASSERT_GT(program, 0);

    t.tmux({"kill-server"});
    bool ended = test::waitUntil([&] { return fs::exists(dir / "status") && !status().empty(); }, 5s);
    if (!ended) ::kill(program, SIGKILL);
    ASSERT_TRUE(ended) << "still running after the terminal went away";
    EXPECT_EQ(status(), "1\n");
    EXPECT_EQ(test::readWhole(dir / "err"), "postdesign: the terminal gives no more input\n");
    EXPECT_EQ(test::readWhole(handoverFile()), handedOver);
}

// A changed design and Q in the profile viewer: the question, "No" keeps the
// viewer and then the menu with the design still changed; Q there and "Yes"
// end the program.
TEST_F(LeavingTmuxTest, QWithAChangedDesignAsksAndNoKeepsTheDesign) {
    for (const char* name : {"RANGER.VHD", "RANGER.VHN"})
        fs::copy_file(fs::path(PD_SOURCE_DIR) / "examples" / name, dir / name);
    TmuxSession t(command());
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_TRUE(t.waitForText(menuTitle)) << t.lastScreen();
    t.sendText("2");  // load: drive A:, entry 1
    ASSERT_TRUE(t.waitForText("Select disk drive")) << t.lastScreen();
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("RANGER.VHD")) << t.lastScreen();
    t.sendText("1");
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("(Not changed)")) << t.lastScreen();
    t.sendText("R");  // the profile to view
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(dir / "RANGER.VHP"); }));
    t.sendKey("Space");
    ASSERT_TRUE(t.waitForText("(Changed)")) << t.lastScreen();

    t.sendText("3");
    ASSERT_TRUE(t.waitForText("Select new file")) << t.lastScreen();
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("P=Print F=Find")) << t.lastScreen();
    t.sendText("q");
    ASSERT_TRUE(t.waitForLine("Design not saved: quit anyway?")) << t.lastScreen();
    EXPECT_NE(t.lastScreen().find("No Yes"), std::string::npos) << t.lastScreen();
    t.sendKey("Enter");  // "No", preselected
    ASSERT_TRUE(t.waitForText("P=Print F=Find")) << t.lastScreen();
    EXPECT_EQ(t.lastScreen().find("quit anyway"), std::string::npos) << t.lastScreen();
    t.sendKey("Escape");
    ASSERT_TRUE(t.waitForText(menuTitle)) << t.lastScreen();
    EXPECT_NE(t.lastScreen().find("(Changed)"), std::string::npos) << t.lastScreen();

    t.sendText("q");
    ASSERT_TRUE(t.waitForLine("Design not saved: quit anyway?")) << t.lastScreen();
    t.sendKey("Right");
    t.sendKey("Enter");  // "Yes"
    ASSERT_TRUE(t.waitUntilDead()) << t.capture();
    EXPECT_EQ(status(), "0\n");
}

// A terminal too small for the screen cannot ask the question Q asks with a
// changed design: there Q does not end the program, and says so.
TEST_F(LeavingTmuxTest, QOnATooSmallTerminalKeepsAChangedDesign) {
    for (const char* name : {"RANGER.VHD", "RANGER.VHN"})
        fs::copy_file(fs::path(PD_SOURCE_DIR) / "examples" / name, dir / name);
    TmuxSession t(command());
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_TRUE(t.waitForText(menuTitle)) << t.lastScreen();
    t.sendText("2");
    ASSERT_TRUE(t.waitForText("Select disk drive")) << t.lastScreen();
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("RANGER.VHD")) << t.lastScreen();
    t.sendText("1");
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("(Not changed)")) << t.lastScreen();
    t.sendText("R");
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(dir / "RANGER.VHP"); }));
    t.sendKey("Space");
    ASSERT_TRUE(t.waitForText("(Changed)")) << t.lastScreen();

    t.resize(70, 20);
    ASSERT_TRUE(t.waitForText("(design not saved: Q does not quit)")) << t.lastScreen();
    t.sendText("q");
    t.resize(80, 25);
    ASSERT_TRUE(t.waitForText(menuTitle)) << t.lastScreen();
    EXPECT_NE(t.lastScreen().find("(Changed)"), std::string::npos) << t.lastScreen();
    EXPECT_EQ(t.lastScreen().find("quit anyway"), std::string::npos) << t.lastScreen();
    // Where the screen is shown, Q asks as always.
    t.sendText("q");
    ASSERT_TRUE(t.waitForLine("Design not saved: quit anyway?")) << t.lastScreen();
    t.sendKey("Right");
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitUntilDead()) << t.capture();
}

}  // namespace
}  // namespace pd

namespace pd {
namespace {

// The stand-in with no place for a hand-over file (no XDG_STATE_HOME, no
// HOME, no temporary directory) ends with one line and status 1, as
// postdesign does, not with an abort.
TEST_F(LeavingTmuxTest, NoPlaceForTheHandOverFileEndsWithOneLine) {
    const std::string bin = std::string(PD_BINARY_DIR) + "/korvante";
    TmuxSession t("cd " + shellQuote(dir.string()) + " && env -u HOME -u XDG_STATE_HOME TMPDIR=/nonexistent " +
                  shellQuote(bin) + " 2> " + shellQuote((dir / "err").string()) + "; echo $? > " +
                  shellQuote((dir / "status").string()));
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(dir / "status") && !status().empty(); }, 5s));
    EXPECT_EQ(status(), "1\n");
    const std::string err = test::readWhole(dir / "err");
    EXPECT_EQ(err.rfind("korvante: no directory for the hand-over file", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
}  // namespace pd
