// The commands of the command line draw nothing: a console model that holds
// a screen keeps it, and none needs a backend to run.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "actions/batch_run.h"
#include "actions/calc_command.h"
#include "actions/check_command.h"
#include "actions/compare_command.h"
#include "actions/library_command.h"
#include "actions/profile_command.h"
#include "console/console.h"
#include "files/file_fixture.h"
#include "handover/sample_state.h"

namespace pd::test {
namespace {

namespace fs = std::filesystem;

// Runs the commands in turn against one prefilled console with no backend, comparing it with a
// snapshot after each.
TEST(HeadlessCommands, DrawNothingAndNeedNoConsoleBackend) {
    TempDrive drive;
    fs::create_directory(drive.path("d"));
    fs::create_directory(drive.path("qh"));
    for (const char* file : {"RANGER.VHD", "OSPREY.VHD", "KESTREL.VHD"})
        fs::copy_file(fs::path(PD_SOURCE_DIR) / "examples" / file, drive.path("d") / file);

    resetConsole(nullptr);
    // Row 1 is filled with B, row 2 with C and so on, so overwritten, cleared or scrolled text
    // shows up as a difference.
    for (int r = 1; r <= screenRows; ++r) {
        locate(r, 1);
        printText(std::string(screenColumns - 1, static_cast<char>('A' + r)), Ending::None);
    }
    // Must be a copy: a reference would compare the live console with itself and pass whatever was
    // drawn.
    const Console before = console();
    // The snapshot is never retaken, so after one command draws, later checks can fail too; the
    // first one named is the culprit.
    auto expectScreenKept = [&](const char* command) {
        EXPECT_EQ(console().cells, before.cells) << command << " drew into the console";
        EXPECT_EQ(console().row, before.row) << command;
        EXPECT_EQ(console().column, before.column) << command;
        EXPECT_EQ(console().backend, nullptr) << command;
    };

    const std::string osprey = (drive.path("d") / "OSPREY.VHD").string();
    // Never cleared between commands, so a late failure message also carries earlier error text.
    std::ostringstream out, err;
    EXPECT_EQ(calcCommand(std::nullopt, osprey, out, err), 0) << err.str();
    expectScreenKept("calc");
    // Osprey exceeds its lift, 10.99 of 10.176 tons, hence this status instead of 0.
    EXPECT_EQ(checkCommand(std::nullopt, false, {osprey}, out, err), checkSomeOverLimits) << err.str();
    expectScreenKept("check");
    EXPECT_EQ(compareCommand(std::nullopt, false, {osprey, osprey}, out, err), 0) << err.str();
    expectScreenKept("compare");
    EXPECT_EQ(profileCommand(std::nullopt, osprey, out, err), 0) << err.str();
    expectScreenKept("profile");
    DesignState s = sampleState();
    // Must precede the library command, which builds its site from the quick-help files written to
    // qh here.
    EXPECT_EQ(resaveDirectories(s, {drive.path("d").string()}, drive.dos("qh"), out, err), 0) << err.str();
    expectScreenKept("resave");
    EXPECT_EQ(libraryCommand(drive.path("qh").string(), drive.path("site").string(), out, err), 0) << err.str();
    expectScreenKept("library");
    EXPECT_TRUE(fs::exists(drive.path("site") / "index.html"));
}

}  // namespace
}  // namespace pd::test
