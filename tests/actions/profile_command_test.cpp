// postdesign profile: the profile a save would write, on standard output only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "files/design_file.h"
#include "actions/profile_command.h"
#include "actions/save_design.h"
#include "profile/profile_writer.h"
#include "handover/handover.h"
#include "screens/heading.h"
#include "handover/sample_state.h"
#include "console/scripted_console.h"
#include "profile/temp_drive.h"

namespace pd {
namespace {

// The command is given host paths and the save DOS paths; host() and drive.dos() name the same
// files in the two ways.
struct ProfileCommandTest : ::testing::Test {
    test::ProfileDrive drive;
    // The save's index entry goes to the current directory, A:\.
    test::ProfileDrive current{'A'};
    void SetUp() override {
        // A fixed time in place of the clock keeps dates from differing between the printed and
        // the saved profile.
        setenv("SOURCE_DATE_EPOCH", "1797811200", 1);
        DesignState s = sampleState();
        s.designName = fixedText("Command Tank", designNameWidth);
        s.row(1).p1 = 40;
        s.row(22).p1 = 1;
        writeDesignFile(s, drive.dos("TANK.VHD"));
        drive.write("TANK.VHN", "Seen in the profile\r\n");
    }
    // The variable belongs to the whole process and would otherwise carry over into later tests.
    void TearDown() override { unsetenv("SOURCE_DATE_EPOCH"); }
    std::string host(const std::string& name) { return drive.path(name).string(); }
    std::vector<std::string> files() {
        std::vector<std::string> names = test::entriesOfDrive(drive.host);
        // Directory order is unspecified, so the names are sorted before they are compared with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ProfileCommandTest, PrintsWhatASaveWritesAndWritesNoFile) {
    std::ostringstream out, err;
    ASSERT_EQ(profileCommand(std::nullopt, host("TANK.VHD"), out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    // This has to be checked before the save below, which adds TANK.VHP to the same drive.
    EXPECT_EQ(files(), (std::vector<std::string>{"TANK.VHD", "TANK.VHN"}));

    // The same design loaded and saved the way the menu does it.
    ScriptedConsole sc;
    DesignState s = sampleState();
    ASSERT_TRUE(readDesignFile(s, drive.dos("TANK.VHD")));
    drawHeading(s, checkLimits(s));
    CalcProgress silent;
    writeProfile(s, s.designFileName, 0, silent);
    std::string saved = drive.read("TANK.VHP");
    std::string printed;
    // The command ends lines with "\n" and the file with "\r\n", so each "\n" gets its "\r" before
    // the two are compared byte for byte.
    for (char c : out.str()) {
        if (c == '\n') printed += '\r';
        printed += c;
    }
    EXPECT_EQ(printed, saved);
    EXPECT_TRUE(current.has("VEHINDV.TXT"));
    // The newlines on both sides show that the text of TANK.VHN stands on a line of its own.
    EXPECT_NE(out.str().find("\nSeen in the profile\n"), std::string::npos);
}

TEST_F(ProfileCommandTest, StateFromAHandOverFile) {
    DesignState s = sampleState();
    // The changed kind name shows that the state came from the file: it appears in capitals in the
    // first label, which fills 16 columns with its padding.
    s.craftKindNames[1] = "Crawler";
    writeHandoverFile(host("state.json"), s);
    std::ostringstream out, err;
    ASSERT_EQ(profileCommand(host("state.json"), host("TANK.VHD"), out, err), 0) << err.str();
    EXPECT_EQ(out.str().substr(0, 16), "CRAWLER ID:     ");
}

TEST_F(ProfileCommandTest, MissingOrDamagedInputsPrintNothing) {
    drive.write("BAD.VHD", "ONLY A NAME\r\n");
    drive.write("bad.json", "{ not json");
    struct Case {
        std::optional<std::string> state;
        std::string design;
        std::string message;
    };
    // Each case has one bad input: the design in the first two, which pass no state, and the state
    // in the last two, which use the good TANK.VHD.
    const Case cases[] = {
        {std::nullopt, host("NONE.VHD"), "no such design file"},
        {std::nullopt, host("BAD.VHD"), "BAD.VHD"},
        {host("bad.json"), host("TANK.VHD"), "bad.json"},
        {host("missing.json"), host("TANK.VHD"), "missing.json"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(profileCommand(c.state, c.design, out, err), 1) << c.design;
        // Output stays empty on failure, so a redirected profile is never a partial one; the
        // message goes to the error stream.
        EXPECT_EQ(out.str(), "") << c.design;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

}  // namespace
}  // namespace pd
