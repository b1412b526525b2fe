// The profile writer as a whole: notes, credit line, the profile file or the
// feeder context, index entries and the description of the profile file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "calc/calculate.h"
#include "actions/save_design.h"
#include "profile/profile_writer.h"
#include "profile/quickhelp.h"
#include "profile_fixture.h"
#include "screens/heading.h"
#include "console/scripted_console.h"
#include "temp_drive.h"

namespace pd {
namespace {

using Lines = std::vector<std::string>;
using test::crlf;

// A single byte of value 251, cast because plain char may be signed. It ends the description of a
// valid design, where an invalid one has "No".
const std::string check(1, static_cast<char>(251));
const std::string credit = "Craft designed by KORVANTE v 3   on 21 Dec 2026";

// The lines of a text with CR LF line ends.
Lines linesOf(const std::string& text) {
    // A text that ends with CR LF gives no extra empty line, because the loop stops when start
    // reaches the end. A last line without its line end gets a marker, so a comparison fails there
    // instead of passing as if the line were complete.
    Lines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + "<unended>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Each test gets its own console, drive and state. The date is fixed through the environment,
// because the credit line prints it, and is removed again in TearDown so that it does not reach
// tests outside this fixture. The QH directory has to exist before the index files are written.
struct ProfileWriterTest : ::testing::Test {
    ScriptedConsole sc;
    test::ProfileDrive drive;
    DesignState s = test::profileState();
    CalcProgress silent;

    void SetUp() override {
        setenv("SOURCE_DATE_EPOCH", "1797811200", 1);  // 21 Dec 2026
        std::filesystem::create_directories(drive.path("QH"));
        s.qhRootDirectory = "P:\\QH\\";
    }
    void TearDown() override { unsetenv("SOURCE_DATE_EPOCH"); }

    // The composed lines after the "OTHER:" section's last line.
    Lines tail(const std::string& profileName) {
        // The notes are looked up beside the profile name, with the extension VHN instead of VHP.
        // The result starts after the last Cargo line, which is the end of the OTHER section only
        // while the state has no custom features and no water propulsion. If no Cargo line were
        // found, it would start at the second line.
        CollectedLines lines;
        ProfileLines out(lines);
        composeProfile(s, profileName, "12-21-2026", out);
        out.finish();
        EXPECT_EQ(lines.rest, "");
        Lines all = lines.lines;
        std::size_t cargo = 0;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].rfind(test::indent + "Cargo=", 0) == 0) cargo = i;
        return Lines(all.begin() + static_cast<long>(cargo) + 1, all.end());
    }
};

TEST_F(ProfileWriterTest, NotesLeaveOutBlankLinesAndKeepTrailingBlanks) {
    // Without a notes file one blank line stands before the credit line. A file that exists but is
    // empty adds a second one, because the notes block brings its own separator.
    EXPECT_EQ(tail("P:\\TANK.VHP"), (Lines{"", credit, ""}));
    drive.write("TANK.VHN", "");
    EXPECT_EQ(tail("P:\\TANK.VHP"), (Lines{"", "", credit, ""}));
    drive.write("TANK.VHN", "First note  \r\n\r\n     \r\n  indented\r\nlast without line end");
    EXPECT_EQ(tail("P:\\TANK.VHP"), (Lines{"", "First note  ", "  indented", "last without line end", "", credit, ""}));
}

TEST_F(ProfileWriterTest, CreditLineBlanksAroundTheVersion) {
    s.suiteVersion = 2.5f;
    EXPECT_EQ(tail("P:\\TANK.VHP")[1], "Craft designed by KORVANTE v 2.5   on 21 Dec 2026");
}

// The letter in brackets follows the craft kind, V, A or H for 1, 2 and 3, and the tech level is
// shown as a letter from 10 on: 12 is C and 17 is H.
TEST_F(ProfileWriterTest, DescriptionNamesKindAndValidity) {
    const std::string name = fixedText("Test Tank", 30);
    EXPECT_EQ(profileDescription(s), name + " TLC (V) " + check);
    s.row(22).p1 = 2;
    s.designValid = 0;
    EXPECT_EQ(profileDescription(s), name + " TLC (A) No");
    s.row(22).p1 = 3;
    s.techLevel = 17;
    EXPECT_EQ(profileDescription(s), name + " TLH (H) No");
}

TEST_F(ProfileWriterTest, SaveWritesTheProfileFileIndexEntryAndDescription) {
    drive.write("TANK.VHN", "A note\r\n");
    // The design's file name goes in and the profile's name comes back. The callback draws the
    // heading again, which the last check of this test looks for on the console.
    EXPECT_EQ(writeProfile(s, "P:\\TANK.VHD", 0, silent, [&] { drawHeading(s, checkLimits(s)); }), "P:\\TANK.VHP");
    const Lines lines = linesOf(drive.read("TANK.VHP"));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines.front().substr(0, 16), "GROUND VEHICLE I");
    EXPECT_EQ(Lines(lines.end() - 5, lines.end()), (Lines{"", "A note", "", credit, ""}));
    EXPECT_FALSE(drive.has("QH/VEHQH.TXT"));
    const std::string name = fixedText("Test Tank", 30);
    EXPECT_EQ(drive.read("QH/VEHINDV.TXT"), crlf({"\\a\\b" + name + "\\b\\v" + name}));
    const std::string description = drive.read("DESCRIPT.ION");
    EXPECT_EQ(description.substr(0, 9), "TANK.VHP ");
    // 38 characters are the name's 30 and the 8 of " TLC (V)"; the validity mark behind them is
    // left to the test of profileDescription.
    EXPECT_EQ(description.substr(9, 38), name + " TLC (V)");
    // The heading was drawn again.
    EXPECT_NE(sc.rowTrimmed(1), "");
}

// With the flag at 1 the profile goes to the end of VEHQH.TXT under a .context line, and what the
// file held before stays. The three closing links follow the credit line, the first of them for
// the index of the craft's own kind.
TEST_F(ProfileWriterTest, FeederModeAppendsAContextInsteadOfTheProfileFile) {
    drive.write("QH/VEHQH.TXT", "earlier\r\n");
    drive.write("TANK.VHN", "A note\r\n");
    writeProfile(s, "P:\\TANK.VHD", 1, silent);
    EXPECT_FALSE(drive.has("TANK.VHP"));
    const Lines lines = linesOf(drive.read("QH/VEHQH.TXT"));
    ASSERT_GE(lines.size(), 10u);
    const std::string name = fixedText("Test Tank", 30);
    EXPECT_EQ(lines[0], "earlier");
    EXPECT_EQ(lines[1], ".context " + name);
    EXPECT_EQ(lines[2].substr(0, 16), "GROUND VEHICLE I");
    EXPECT_EQ(Lines(lines.end() - 8, lines.end()),
              (Lines{"", "A note", "", credit, "", "\\a\\bGround Vehicle Index \\b\\vh.vcontents",
                     "\\a\\bVehicle/Aircraft/Helicopter Index\\b\\vh.mcontents", "\\a\\bMain Index\\b\\vh.contents"}));
    // The index entry and the description still go by the profile file's name.
    EXPECT_EQ(drive.read("QH/VEHINDV.TXT"), crlf({"\\a\\b" + name + "\\b\\v" + name}));
    EXPECT_EQ(drive.read("DESCRIPT.ION").substr(0, 9), "TANK.VHP ");
}

TEST_F(ProfileWriterTest, ABatchFlagOfTwoWritesTheProfileFile) {
    writeProfile(s, "P:\\TANK.VHD", 2, silent);
    EXPECT_TRUE(drive.has("TANK.VHP"));
    EXPECT_FALSE(drive.has("QH/VEHQH.TXT"));
}

// Starting a run empties the three index files, and finishing it adds the two closing links to
// each, even to one without an entry. VEHQH.TXT is not emptied, so the contexts of both runs add
// up, while VEHQCN.TXT is written anew over the edited text.
TEST_F(ProfileWriterTest, TwoFeederRunsInARow) {
    auto run = [this](std::vector<std::pair<std::string, float>> designs) {
        startFeederRun(s, "P:\\QH");
        // The craft kind decides which index a design enters: 1 goes to VEHINDV, 2 to VEHINDA and
        // 3 to VEHINDH.
        for (auto& [name, kind] : designs) {
            s.designName = fixedText(name, 30);
            s.row(22).p1 = kind;
            writeProfile(s, "P:\\" + name + ".VHD", 1, silent);
        }
        finishFeederRun(s);
    };
    const std::string allKinds = "\\a\\bVehicle/Aircraft/Helicopter Index\\b\\vh.mcontents";
    const std::string mainIndex = "\\a\\bMain Index\\b\\vh.contents";
    auto entry = [](const std::string& name) {
        return "\\a\\b" + fixedText(name, 30) + "\\b\\v" + fixedText(name, 30);
    };
    run({{"ALPHA", 1}, {"BRAVO", 2}});
    EXPECT_EQ(drive.read("QH/VEHINDV.TXT"), crlf({entry("ALPHA"), allKinds, mainIndex}));
    EXPECT_EQ(drive.read("QH/VEHINDA.TXT"), crlf({entry("BRAVO"), allKinds, mainIndex}));
    EXPECT_EQ(drive.read("QH/VEHINDH.TXT"), crlf({allKinds, mainIndex}));

    drive.write("QH/VEHQCN.TXT", "changed by hand\r\n");
    run({{"CHARLIE", 3}});
    EXPECT_EQ(drive.read("QH/VEHINDV.TXT"), crlf({allKinds, mainIndex}));
    EXPECT_EQ(drive.read("QH/VEHINDA.TXT"), crlf({allKinds, mainIndex}));
    EXPECT_EQ(drive.read("QH/VEHINDH.TXT"), crlf({entry("CHARLIE"), allKinds, mainIndex}));
    EXPECT_EQ(linesOf(drive.read("QH/VEHQCN.TXT")).size(), 13u);
    Lines contexts;
    for (const std::string& line : linesOf(drive.read("QH/VEHQH.TXT")))
        if (line.rfind(".context ", 0) == 0) contexts.push_back(line);
    EXPECT_EQ(contexts, (Lines{".context " + fixedText("ALPHA", 30), ".context " + fixedText("BRAVO", 30),
                               ".context " + fixedText("CHARLIE", 30)}));
}

// The directory does not exist, so writing the profile throws. The index entry and the description
// have to come after that write; otherwise they would name a profile that is not there.
TEST_F(ProfileWriterTest, AProfileThatCannotBeWrittenLeavesNoIndexEntryOrDescription) {
    EXPECT_THROW(writeProfile(s, "P:\\MISSING\\TANK.VHD", 0, silent), PlatformError);
    EXPECT_FALSE(drive.has("QH/VEHINDV.TXT"));
    EXPECT_FALSE(drive.has("DESCRIPT.ION"));
}

}  // namespace
}  // namespace pd
