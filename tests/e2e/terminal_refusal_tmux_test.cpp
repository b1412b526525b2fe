// Both programs in a terminal that cannot show their screens: a terminal
// type without cursor addressing, an unknown or missing TERM, standard output
// into a pipe. Each is refused with status 2 and one line naming what is
// missing, before anything is drawn or written.
#include <gtest/gtest.h>

#include <filesystem>

#include "run_program.h"
#include "tmux_session.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using test::shellQuote;
using test::TmuxSession;

struct TerminalRefusalTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        if (!test::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        dir = fs::temp_directory_path() / ("pd-refusal-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "state");
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(TerminalRefusalTest, UnusableTerminalsAreRefusedWithStatus2) {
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

}  // namespace
}  // namespace pd
