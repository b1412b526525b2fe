// postdesign calc: a design file loaded into a state, printed as hand-over JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "actions/calc_command.h"
#include "files/design_text.h"
#include "files/file_fixture.h"
#include "handover/handover.h"
#include "handover/sample_state.h"

namespace pd::test {
namespace {

// Runs calcCommand in process, with string streams standing in for its output and error, and
// checks the status, the printed state and the messages. Each test makes its own TempDrive, fills
// it with example designs or generated bytes, passes host paths in, and reads the output back with
// stateFromJson. The printed file names are in drive form, such as T:\RANGER.VHD, so the mapping
// from host path to drive letter is checked too. Drive letters are shared by the whole process, so
// the test that clears them has to set them up again.
const std::filesystem::path examplesDirectory = std::filesystem::path(PD_SOURCE_DIR) / "examples";

struct CalcRun {
    int status;
    std::string out;
    std::string err;
};

// Both streams are new for each call, so a test can run several designs and compare each output
// whole.
CalcRun calc(const std::optional<std::string>& stateFile, const std::string& design) {
    std::ostringstream out, err;
    int status = calcCommand(stateFile, design, out, err);
    return {status, out.str(), err.str()};
}

TEST(CalcCommand, PrintsTheLoadedStateWithTheLimitChecksApplied) {
    TempDrive drive;
    for (const char* file : {"RANGER.VHD", "OSPREY.VHD"})
        std::filesystem::copy_file(examplesDirectory / file, drive.path(file));

    CalcRun ranger = calc(std::nullopt, drive.path("RANGER.VHD").string());
    // Stops the test here on failure, because the output of a failed run could not be read as a
    // state.
    ASSERT_EQ(ranger.status, 0) << ranger.err;
    EXPECT_EQ(ranger.err, "");
    DesignState s = stateFromJson(ranger.out, "stdout");
    EXPECT_EQ(s.designFileName, "T:\\RANGER.VHD");
    // The expected name gets the field's fixed width before the comparison. Its quotation marks
    // also have to survive being escaped in the JSON and read back.
    EXPECT_EQ(s.designName, fixedText("Ranger scout car, \"Mk 2\"", designNameWidth));
    EXPECT_EQ(s.designValid, 1);
    EXPECT_EQ(s.designChanged, 0);
    EXPECT_GT(s.totalCost, 0.0f) << "recalculated";

    CalcRun osprey = calc(std::nullopt, drive.path("OSPREY.VHD").string());
    ASSERT_EQ(osprey.status, 0) << osprey.err;
    // A design over a limit is still a successful run: the status stays 0 and only designValid
    // tells.
    EXPECT_EQ(stateFromJson(osprey.out, "stdout").designValid, 0) << "over its lift";
}

TEST(CalcCommand, TheStateFileGivesTheStateTheDesignIsLoadedInto) {
    TempDrive drive;
    std::filesystem::copy_file(examplesDirectory / "KESTREL.VHD", drive.path("KESTREL.VHD"));
    DesignState handed = sampleState();
    // These two values are the trace: they reach the output only if the state file was the start
    // and loading the design left them alone. 7.5 is exact in binary, so it can be compared for
    // equality after the trip through text.
    handed.suiteVersion = 7.5f;
    handed.standardDirectory = "C:\\DESIGNS\\";
    writeHandoverFile(drive.path("state.json").string(), handed);

    CalcRun run = calc(drive.path("state.json").string(), drive.path("KESTREL").string());
    ASSERT_EQ(run.status, 0) << run.err;
    DesignState s = stateFromJson(run.out, "stdout");
    EXPECT_EQ(s.suiteVersion, 7.5f);
    EXPECT_EQ(s.standardDirectory, "C:\\DESIGNS\\");
    EXPECT_EQ(s.designFileName, "T:\\KESTREL.VHD") << "the name without .VHD gets it";
    // Row 22's p1 is the kind of design, where 1 is a ground vehicle.
    EXPECT_EQ(s.row(22).p1, 2.0f);
}

// A file named on the command line is that file, whatever the case of its
// name and its extension; a name without a file gets ".VHD".
TEST(CalcCommand, AFileNamedOnTheCommandLineIsThatFile) {
    TempDrive drive;
    // All four are copies of one design, so only the name can make a difference.
    for (const char* name : {"tank.vhd", "Ranger.Vhd", "scout.design", "KESTREL.VHD"})
        std::filesystem::copy_file(examplesDirectory / "RANGER.VHD", drive.path(name));
    struct Case {
        const char* given;
        const char* fileName;
    };
    // The first three names exist as given and keep their case and extension. KESTREL has no file
    // of its own, so it is found as KESTREL.VHD.
    for (const Case& c : {Case{"tank.vhd", "T:\\tank.vhd"}, Case{"Ranger.Vhd", "T:\\Ranger.Vhd"},
                          Case{"scout.design", "T:\\scout.design"}, Case{"KESTREL", "T:\\KESTREL.VHD"}}) {
        CalcRun run = calc(std::nullopt, drive.path(c.given).string());
        ASSERT_EQ(run.status, 0) << c.given << ": " << run.err;
        EXPECT_EQ(stateFromJson(run.out, "stdout").designFileName, c.fileName);
    }
}

TEST(CalcCommand, FailuresGiveOneMessageAndStatus1) {
    TempDrive drive;
    // The file stops after its table, so the next thing the reader wants, the sensor count, is
    // missing.
    drive.write("CUT.VHD", DesignText().head().table(37, 5).bytes());
    drive.write("bad.json", "{ not json");
    struct Case {
        std::optional<std::string> state;
        std::string design;
        std::string message;
    };
    // The messages are compared whole, with prefix and line end, so a second message would fail
    // the test as well.
    const std::vector<Case> cases = {
        // Each named by the host path given, as the user typed it.
        {std::nullopt, drive.path("NONE").string(), "postdesign: " + drive.path("NONE").string() + ": no such design file\n"},
        {std::nullopt, drive.path("design.vhd").string(),
         "postdesign: " + drive.path("design.vhd").string() + ": no such design file\n"},
        {std::nullopt, drive.path("CUT.VHD").string(),
         "postdesign: " + drive.path("CUT.VHD").string() +
             " line 414: expected a count from 0 to 10000 for the sensor section, found the end of the file\n"},
        {std::nullopt, drive.path("").string(), "postdesign: " + drive.path("").string() + ": is a directory, not a design file\n"},
        {std::nullopt, "/dev/null", "postdesign: /dev/null: not a design file\n"},
    };
    for (const Case& c : cases) {
        CalcRun run = calc(c.state, c.design);
        EXPECT_EQ(run.status, 1) << c.design;
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "") << "nothing printed";
    }
    // Both files are bad here; the state file has to be the one named. Only its name is looked
    // for, which leaves the wording of the JSON error open.
    CalcRun badState = calc(drive.path("bad.json").string(), drive.path("CUT.VHD").string());
    EXPECT_EQ(badState.status, 1);
    EXPECT_NE(badState.err.find("bad.json"), std::string::npos) << badState.err;
    EXPECT_EQ(badState.out, "");
}

TEST(CalcCommand, ADesignOutsideEveryDriveIsRefused) {
    TempDrive drive;
    std::filesystem::copy_file(examplesDirectory / "RANGER.VHD", drive.path("RANGER.VHD"));
    // Takes away every letter, the temporary drive's included: the file still exists on the host
    // but has no drive name.
    for (char letter = 'A'; letter <= 'Z'; ++letter) setDrive(letter, std::nullopt);
    CalcRun run = calc(std::nullopt, drive.path("RANGER.VHD").string());
    // Comes before the checks, so the letters are set up again for later tests in this process
    // whatever the checks find.
    configureDrives();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("not on any drive"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace pd::test
