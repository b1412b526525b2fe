// Saving and resaving on a disk that fills up: a small tmpfs mounted for the
// test (skipped, saying why, where it cannot be mounted). Each failure names
// its file and the system's "No space left on device"; the old files stay.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "actions/batch_run.h"
#include "actions/save_design.h"
#include "console/scripted_console.h"
#include "files/design_file.h"
#include "handover/sample_state.h"
#include "platform/dosfs.h"
#include "platform/host_names.h"
#include "platform/printer.h"
#include "platform/temp_drive.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

const std::string noSpace = "No space left on device";

std::map<std::string, std::string> filesOf(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files[e.path().filename().string()] = test::bytesOf(e.path().string());
    return files;
}

struct FullDisk : ::testing::Test {
    test::TempDir mountPoint;
    test::TempDir printer;
    bool mounted = false;
    ScriptedConsole screen;
    DesignState s = sampleState();

    // Mounts a tmpfs of `size` on drive T: and copies the sample designs to T:\d.
    void mountDisk(const char* size) {
        std::string options = std::string("size=") + size;
        if (mount("tmpfs", mountPoint.str().c_str(), "tmpfs", 0, options.c_str()) != 0)
            GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                         << "; the test needs root or CAP_SYS_ADMIN)";
        mounted = true;
        fs::create_directory(mountPoint.path / "d");
        for (const char* name : {"KESTREL", "OSPREY", "RANGER"})
            fs::copy_file(fs::path(PD_SOURCE_DIR) / "examples" / (std::string(name) + ".VHD"),
                          mountPoint.path / "d" / (std::string(name) + ".VHD"));
        fs::copy_file(fs::path(PD_SOURCE_DIR) / "examples" / "DESCRIPT.ION", mountPoint.path / "d" / "DESCRIPT.ION");
        setDrive('T', mountPoint.str());
        setPrinterFile(printer / "LPT1.PRN");
        s.qhRootDirectory = "T:\\";
    }
    // Fills what is left of the disk.
    void fill() {
        std::ofstream filler(mountPoint.path / "FILLER", std::ios::binary);
        std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
    }
    void TearDown() override {
        setDrive('T', std::nullopt);
        setPrinterFile(std::nullopt);
        if (mounted) umount2(mountPoint.str().c_str(), MNT_DETACH);
    }
    void expectNoTemporaryFile() {
        for (const auto& e : fs::directory_iterator(mountPoint.path / "d"))
            EXPECT_FALSE(isTemporaryName(e.path().filename().string())) << e.path();
    }
};

TEST_F(FullDisk, ASaveOnAFullDiskNamesTheFileAndKeepsTheOldOne) {
    mountDisk("64k");
    if (IsSkipped()) return;
    fill();
    const auto before = filesOf(mountPoint.path / "d");
    CalcProgress silent;
    ASSERT_TRUE(readDesignFile(s, "T:\\d\\KESTREL.VHD", silent));
    // Renamed, so that the design file's text is new and must be written.
    s.designName = "Kestrel Mk 2";
    s.designChanged = 1;
    try {
        saveDesign(s, "T:\\d\\KESTREL.VHD", 0, silent);
        ADD_FAILURE() << "the save went through on a full disk";
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.dosPath, "T:\\d\\KESTREL.VHD") << e.what();
        EXPECT_EQ(e.reason, noSpace) << e.what();
    }
    EXPECT_EQ(filesOf(mountPoint.path / "d"), before);
    expectNoTemporaryFile();
}

TEST_F(FullDisk, AResaveThatRunsOutOfSpaceNamesEachFailureAndLeavesWholeFiles) {
    for (const char* size : {"64k", "40k"}) {
        SCOPED_TRACE(size);
        mountDisk(size);
        if (IsSkipped()) return;
        if (std::string(size) == "64k") fill();
        const auto before = filesOf(mountPoint.path / "d");

        std::ostringstream out, err;
        EXPECT_EQ(resaveDirectories(s, {(mountPoint.path / "d").string()}, "", out, err), 1);
        std::istringstream lines(err.str());
        int failures = 0;
        for (std::string line; std::getline(lines, line); ++failures) {
            EXPECT_NE(line.find(noSpace), std::string::npos) << line;
            // The design file, or another file of its save (the index
            // entries go to the quick-help root, the drive's root here).
            EXPECT_NE(line.find("cannot write T:\\"), std::string::npos) << "no file named: " << line;
        }
        EXPECT_GE(failures, 1);
        if (std::string(size) == "64k") {
            EXPECT_EQ(failures, 3) << err.str();  // each design
        }

        // Every design is its old file or a new one that reads back; the
        // description file keeps the lines it had.
        for (const auto& [name, bytes] : filesOf(mountPoint.path / "d")) {
            if (!name.ends_with(".VHD")) continue;
            if (bytes == before.at(name)) continue;
            DesignState back = sampleState();
            EXPECT_NO_THROW(EXPECT_TRUE(readDesignFile(back, "T:\\d\\" + name))) << name;
        }
        const std::string descriptions = test::bytesOf((mountPoint.path / "d" / "DESCRIPT.ION").string());
        EXPECT_GE(descriptions.size(), before.at("DESCRIPT.ION").size());
        expectNoTemporaryFile();
        TearDown();
        mounted = false;
    }
}

}  // namespace
}  // namespace pd
