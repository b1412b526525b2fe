// Saving a design over a temporary drive: the files of one save are put in
// place together or not at all.
#include "actions/save_design.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/wait.h>

#include <sys/file.h>

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "console/scripted_console.h"
#include "files/design_file.h"
#include "handover/sample_state.h"
#include "platform/dosfs.h"
#include "platform/other_user.h"
#include "platform/temp_drive.h"
#include "screens/heading.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using test::bytesOf;
using test::TempDir;

struct SaveDesignTest : ::testing::Test {
    TempDir drive;
    ScriptedConsole sc;
    DesignState s = sampleState();
    CalcProgress silent;
    void SetUp() override {
        setDrive('T', drive.str());
        fs::create_directories(drive.path / "d");
        fs::copy_file(fs::path(PD_SOURCE_DIR) / "examples" / "RANGER.VHD", drive.path / "d" / "RANGER.VHD");
        s.qhRootDirectory = "T:\\";
    }
    void TearDown() override { setDrive('T', std::nullopt); }

    // Every file below the drive with its bytes.
    std::map<std::string, std::string> snapshot() {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(drive.path))
            files[fs::relative(entry.path(), drive.path).string()] =
                entry.is_regular_file() ? bytesOf(entry.path().string()) : "<directory>";
        return files;
    }
};

// The names of the files that differ between two snapshots.
std::vector<std::string> changedFiles(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : after)
        if (!before.count(name) || before.at(name) != bytes) names.push_back(name);
    for (const auto& [name, bytes] : before)
        if (!after.count(name)) names.push_back(name);
    return names;
}

// A design file named in lower case gets its profile in lower case too;
// one named in upper case keeps upper-case companions.
TEST_F(SaveDesignTest, TheFilesOfOneSaveAreNamedInOneCase) {
    ASSERT_TRUE(readDesignFile(s, "T:\\d\\RANGER.VHD", silent));
    ASSERT_TRUE(saveDesign(s, "T:\\d\\mykes.vhd", 0, silent));
    ASSERT_TRUE(saveDesign(s, "T:\\d\\BIG.VHD", 0, silent));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(drive.path / "d")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"BIG.VHD", "BIG.VHP", "DESCRIPT.ION", "RANGER.VHD", "mykes.vhd",
                                               "mykes.vhp"}));
}

// A later file of the save that cannot be written leaves the design file,
// the profile, the description lines and the index file all as they were.
TEST_F(SaveDesignTest, AFailedLaterStepLeavesEveryOldFile) {
    for (const char* blocked : {"d/RANGER.VHP", "d/DESCRIPT.ION", "VEHINDV.TXT"}) {
        SCOPED_TRACE(blocked);
        ASSERT_TRUE(readDesignFile(s, "T:\\d\\RANGER.VHD", silent));
        ASSERT_TRUE(saveDesign(s, "T:\\d\\RANGER.VHD", 0, silent));
        fs::remove(drive.path / blocked);
        fs::create_directory(drive.path / blocked);  // takes the file's place
        const auto before = snapshot();
        s.designName = "Ranger renamed";
        s.designChanged = 1;
        EXPECT_THROW(saveDesign(s, "T:\\d\\RANGER.VHD", 0, silent), PlatformError);
        EXPECT_EQ(changedFiles(before, snapshot()), std::vector<std::string>{});
        EXPECT_EQ(s.designChanged, 1);
        fs::remove(drive.path / blocked);
    }
}

// A profile whose own mode forbids writing stops the whole save, for the
// superuser too (the save runs as an unprivileged user): it is not replaced,
// and nothing else of the save is put in place.
TEST_F(SaveDesignTest, AReadOnlyProfileIsRefusedAndNothingIsWritten) {
    ASSERT_TRUE(readDesignFile(s, "T:\\d\\RANGER.VHD", silent));
    ASSERT_TRUE(saveDesign(s, "T:\\d\\RANGER.VHD", 0, silent));
    for (const auto& entry : fs::recursive_directory_iterator(drive.path))
        fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : fs::perms(0666));
    fs::permissions(drive.path, fs::perms::all);
    fs::permissions(drive.path / "d" / "RANGER.VHP", fs::perms(0444));
    const auto before = snapshot();
    s.designName = "Ranger renamed";
    std::string message = test::asUnprivilegedUser([&] { saveDesign(s, "T:\\d\\RANGER.VHD", 0, silent); });
    EXPECT_EQ(message, "cannot write T:\\d\\RANGER.VHP (" + (drive.path / "d" / "RANGER.VHP").string() +
                           "): Permission denied (read-only)");
    EXPECT_EQ(changedFiles(before, snapshot()), std::vector<std::string>{});
}

// The description line of an invalid design keeps its whole " No" mark.
TEST_F(SaveDesignTest, AnInvalidDesignsDescriptionEndsInNo) {
    fs::copy_file(fs::path(PD_SOURCE_DIR) / "examples" / "OSPREY.VHD", drive.path / "d" / "OSPREY.VHD");
    ASSERT_TRUE(readDesignFile(s, "T:\\d\\OSPREY.VHD", silent));
    drawHeading(s, checkLimits(s));  // the menu's heading checks the limits
    ASSERT_TRUE(saveDesign(s, "T:\\d\\OSPREY.VHD", 0, silent));
    EXPECT_EQ(s.designValid, 0);
    EXPECT_EQ(bytesOf(drive / "d/DESCRIPT.ION"),
              "OSPREY.VHD Osprey utility helicopter      TLB (H) No\r\n"
              "OSPREY.VHP Osprey utility helicopter      TLB (H) No\r\n");
}

// A save waits for a directory that another program is writing, saying so
// on the prompt rows; Ctrl-C ends the wait: the save fails, nothing is
// written, the design keeps its changed mark and the rows are cleared.
TEST_F(SaveDesignTest, CtrlCEndsTheWaitForADirectoryAnotherProgramWrites) {
    ASSERT_TRUE(readDesignFile(s, "T:\\d\\RANGER.VHD", silent));
    s.designChanged = 1;
    int ready[2], finish[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(finish), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        const int fd = open((drive.path / "d").c_str(), O_RDONLY | O_DIRECTORY);
        flock(fd, LOCK_EX);
        char byte = 'x';
        (void)!write(ready[1], &byte, 1);
        (void)!read(finish[0], &byte, 1);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    const auto before = snapshot();
    sc.typeAhead("\x03");
    std::string message;
    try {
        saveDesign(s, "T:\\d\\RANGER.VHD", 0, silent);
    } catch (const PlatformError& e) {
        message = e.what();
    }
    (void)!write(finish[1], "x", 1);
    waitpid(holder, nullptr, 0);
    EXPECT_NE(message.find("another program is writing there, and the wait for it was ended"), std::string::npos)
        << message;
    EXPECT_EQ(changedFiles(before, snapshot()), std::vector<std::string>{});
    EXPECT_EQ(s.designChanged, 1);
    EXPECT_EQ(sc.rowTrimmed(23), "");
    EXPECT_EQ(sc.rowTrimmed(24), "");
    for (int fd : {ready[0], ready[1], finish[0], finish[1]}) close(fd);
}

}  // namespace
}  // namespace pd
