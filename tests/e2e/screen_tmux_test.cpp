// The screens in a real terminal as a user meets them: a terminal that
// cannot show them, one too small for them, the shell left clean on a terminal without an alternate screen,
// a subdirectory name too long for its row, postdesign started with nothing
// handed over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "run_program.h"
#include "tmux_session.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using test::shellQuote;
using test::TmuxSession;

const std::string menuTitle = "Vehicle Design Post-Design Menu";

struct ScreenTmuxTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        if (!test::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        dir = fs::temp_directory_path() / ("pd-screen-tmux-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "state");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The program started in `dir`, its exit status written to dir/status.
    std::string command(const std::string& program = "korvante", const std::string& args = "") {
        std::string bin = std::string(PD_BINARY_DIR) + "/" + program;
        return "cd " + shellQuote(dir.string()) + " && XDG_STATE_HOME=" + shellQuote((dir / "state").string()) +
               " " + shellQuote(bin) + args + "; echo $? > " + shellQuote((dir / "status").string());
    }
    std::string status() { return test::readWhole(dir / "status"); }
};

// A terminal type without cursor addressing, an unknown or missing TERM,
// standard output into a pipe: refused with status 2 and one line naming
// what is missing, before anything is drawn or written.
TEST_F(ScreenTmuxTest, UnusableTerminalsAreRefusedWithStatus2) {
    const std::string korvante = shellQuote(std::string(PD_BINARY_DIR) + "/korvante");
    const std::string postdesign = shellQuote(std::string(PD_BINARY_DIR) + "/postdesign");
    const std::string sample = shellQuote((dir / "sample.json").string());
    // A hand-over file with a design, for postdesign FILE.
    {
        auto r = test::runChild(std::string(PD_BINARY_DIR) + "/postdesign", {"calc", "examples/RANGER.VHD"}, {},
                                PD_SOURCE_DIR);
        ASSERT_EQ(r.status, 0) << r.err;
        std::ofstream(dir / "sample.json") << r.out;
    }
    struct Case {
        std::string name;
        std::string command;  // run by bash; ends by writing the program's status
        std::string message;  // in the one line on the screen
    };
    const std::string status = shellQuote((dir / "status").string());
    const std::string log = shellQuote((dir / "log").string());
    const Case cases[] = {
        {"dumb", "TERM=dumb " + korvante + "; echo $? > " + status, "\"dumb\" cannot place the cursor"},
        {"dumb postdesign", "TERM=dumb " + postdesign + " " + sample + "; echo $? > " + status,
         "\"dumb\" cannot place the cursor"},
        {"unknown", "TERM=nosuchterminal " + korvante + "; echo $? > " + status, "\"nosuchterminal\" is not known"},
        {"unset", "env -u TERM " + korvante + "; echo $? > " + status, "terminal type is not set (TERM)"},
        {"piped", korvante + " | tee " + log + "; echo ${PIPESTATUS[0]} > " + status,
         "standard output is not a terminal"},
        {"piped postdesign", postdesign + " " + sample + " | tee " + log + "; echo ${PIPESTATUS[0]} > " + status,
         "standard output is not a terminal"},
    };
    for (const Case& c : cases) {
        fs::remove(dir / "status");
        fs::remove(dir / "log");
        const std::string command = "cd " + shellQuote(dir.string()) + " && XDG_STATE_HOME=" +
                                    shellQuote((dir / "state").string()) + " bash -c " + shellQuote(c.command);
        TmuxSession t(command);
        ASSERT_TRUE(t.started()) << t.startError();
        ASSERT_TRUE(t.waitUntilDead()) << c.name << ":\n" << t.capture();
        EXPECT_EQ(test::readWhole(dir / "status"), "2\n") << c.name << ":\n" << t.capture();
        // The pane's history too: a dead pane scrolls its last line away.
        const std::string screen = t.tmux({"capture-pane", "-p", "-S", "-100", "-t", "main"}).output;
        std::istringstream in(screen);
        std::size_t shown = 0;
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line.find("Pane is dead") == std::string::npos) ++shown;
        EXPECT_EQ(shown, 1u) << c.name << ": one line, nothing drawn:\n" << screen;
        EXPECT_NE(screen.find(c.message), std::string::npos) << c.name << ":\n" << screen;
        if (fs::exists(dir / "log")) {
            EXPECT_EQ(test::readWhole(dir / "log"), "") << c.name;
        }
    }
}

TEST_F(ScreenTmuxTest, ATooSmallTerminalSaysHowToGoOnAndQEnds) {
    TmuxSession t(command(), {70, 20, ""});
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_TRUE(t.waitForText("resize to at least 80 x 25, or press Q to quit")) << t.lastScreen();
    EXPECT_NE(t.lastScreen().find("(now 70 x 20)"), std::string::npos) << t.lastScreen();
    // Other keys do nothing while the screen cannot be shown.
    t.sendText("1");
    t.resize(80, 25);
    ASSERT_TRUE(t.waitForText(menuTitle)) << t.lastScreen();
    EXPECT_EQ(t.lastScreen().find("Select save file"), std::string::npos) << t.lastScreen();
    t.resize(75, 24);
    ASSERT_TRUE(t.waitForText("or press Q to quit")) << t.lastScreen();
    t.sendText("q");
    ASSERT_TRUE(t.waitUntilDead()) << t.capture();
    EXPECT_EQ(status(), "0\n");
    EXPECT_EQ(t.capture().find("press Q"), std::string::npos) << t.capture();
}

// Without an alternate screen the program's screen would stay on the
// shell's: it is cleared on the way out and the cursor ends bottom left.
TEST_F(ScreenTmuxTest, LeavingClearsATerminalWithoutAlternateScreen) {
    for (const std::string term : {"linux", "vt100"}) {
        fs::remove(dir / "status");
        TmuxSession t(command(), {80, 25, term});
        ASSERT_TRUE(t.started()) << t.startError();
        ASSERT_TRUE(t.waitForText(menuTitle)) << term << "\n" << t.lastScreen();
        t.sendText("q");
        ASSERT_TRUE(t.waitUntilDead()) << t.capture();
        EXPECT_EQ(status(), "0\n") << term;
        for (const std::string& row : t.captureLines())
            if (row.find("Pane is dead") == std::string::npos) {
                EXPECT_EQ(row, "") << term << "\n" << t.capture();
            }
        EXPECT_EQ(t.format("#{cursor_x},#{cursor_y}"), "0,24") << term;
    }
}

// The subdirectory list of the standard working directory, from column 20:
// a name longer than the 61 columns left is cut at column 80, and neither
// runs into the next row nor scrolls the screen.
TEST_F(ScreenTmuxTest, ALongSubdirectoryNameStaysOnItsRow) {
    const std::string longName = "A_SUBDIRECTORY_WHOSE_NAME_IS_MUCH_LONGER_THAN_THE_ROW_OF_THE_LIST_HAS_ROOM_FOR";
    // With the directory "state" below them, 18 options: rows 7 to 24.
    fs::create_directories(dir / longName);
    for (int i = 1; i <= 15; ++i) fs::create_directories(dir / ("DIR" + std::to_string(i)));
    TmuxSession t(command());
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_TRUE(t.waitForText(menuTitle)) << t.lastScreen();
    const std::string headingRow = t.captureLines().at(0);
    t.sendText("S");
    ASSERT_TRUE(t.waitForText("Standard working directory:")) << t.lastScreen();
    t.sendText("?");
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Keep current")) << t.lastScreen();
    std::vector<std::string> rows = t.captureLines();
    rows.resize(25);
    EXPECT_EQ(rows[0], headingRow) << "nothing scrolled:\n" << t.lastScreen();
    EXPECT_EQ(rows[5].find("Select subdirectory"), 19u) << t.lastScreen();
    // Listed in order: the long name first (row 7), the DIRs, "Keep current" on row 24.
    EXPECT_EQ(rows[6], std::string(19, ' ') + longName.substr(0, 61)) << t.lastScreen();
    EXPECT_EQ(rows[7], std::string(19, ' ') + "DIR1") << t.lastScreen();
    EXPECT_EQ(rows[23], std::string(19, ' ') + "Keep current") << t.lastScreen();
    EXPECT_EQ(rows[24], "") << t.lastScreen();
    t.sendKey("Home");
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText(menuTitle)) << t.lastScreen();
    // The menu shortens the long standard directory to its row.
    rows = t.captureLines();
    rows.resize(25);
    EXPECT_EQ(rows[16].rfind(std::string(14, ' ') + "S             Standard spec (\\A_SUB", 0), 0u) << t.lastScreen();
    EXPECT_EQ(rows[16].size(), 80u) << t.lastScreen();
    EXPECT_EQ(rows[16].substr(75), "FOR\\)") << t.lastScreen();
    EXPECT_EQ(rows[17], std::string(14, ' ') + "F             SEE FEATURES") << t.lastScreen();
    t.sendText("q");
    ASSERT_TRUE(t.waitUntilDead()) << t.capture();
    EXPECT_EQ(status(), "0\n");
}

// postdesign with no argument hands an empty state to the main program,
// whose screen says that nothing was handed over; Enter then starts the
// menu with a new design.
TEST_F(ScreenTmuxTest, NothingHandedOverIsSaidOnTheStandInScreen) {
    TmuxSession t(command("postdesign"));
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_TRUE(t.waitForText("Nothing was handed over")) << t.lastScreen();
    EXPECT_EQ(t.lastScreen().find("Enter = post-design menu, Q = quit"), std::string::npos) << t.lastScreen();
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText(menuTitle)) << t.lastScreen();
    t.sendText("q");
    ASSERT_TRUE(t.waitUntilDead()) << t.capture();
    EXPECT_EQ(status(), "0\n");
}

}  // namespace
}  // namespace pd
