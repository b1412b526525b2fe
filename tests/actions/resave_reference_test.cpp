// The command-line resave writes, byte for byte, the files that the batch
// wrote when each design read and rewrote the directory's description file:
// over the sample designs, and over a generated library of 300 designs whose
// DESCRIPT.ION already describes some of them besides other files. (Since
// they were taken, an invalid design's description keeps its whole " No"
// and a resave line names the broken limits after "not ok"; the reference
// files were changed by exactly that and nothing else.)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "actions/batch_run.h"
#include "handover/sample_state.h"
#include "platform/dosfs.h"
#include "platform/temp_drive.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using test::bytesOf;

const fs::path reference = fs::path(PD_SOURCE_DIR) / "tests/data/resave";

struct ResaveReference : ::testing::Test {
    test::TempDir a;
    void SetUp() override {
        setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
        configureDrives();
        setDrive('A', a.str());
    }
    void TearDown() override {
        unsetenv("SOURCE_DATE_EPOCH");
        configureDrives();
    }
    // Run from the drive's root with the directory named relative to it, as
    // a user would, so that the lines name the same files wherever it runs.
    std::string resave(const std::string& directory) {
        DesignState s = sampleState();
        std::ostringstream out, err;
        const fs::path before = fs::current_path();
        fs::current_path(a.path);
        EXPECT_EQ(resaveDirectories(s, {directory}, "", out, err), 0) << err.str();
        fs::current_path(before);
        return out.str();
    }
    static std::string expected(const std::string& file) { return bytesOf((reference / file).string()); }
};

TEST_F(ResaveReference, SampleDesigns) {
    fs::copy(fs::path(PD_SOURCE_DIR) / "examples", a.path / "ex");
    EXPECT_EQ(resave("ex"), expected("samples/resave.out"));
    for (const char* name : {"KESTREL", "OSPREY", "RANGER"})
        for (const char* extension : {".VHD", ".VHP"}) {
            const std::string file = std::string(name) + extension;
            EXPECT_EQ(bytesOf(a / ("ex/" + file)), expected("samples/" + file)) << file;
        }
    EXPECT_EQ(bytesOf(a / "ex/DESCRIPT.ION"), expected("samples/DESCRIPT.ION"));
}

TEST_F(ResaveReference, GeneratedLibraryWithAnExistingDescriptionFile) {
    const std::string generate = std::string(PD_SOURCE_DIR) + "/bench/generate_designs.sh --descriptions 300 '" +
                                 (a / "lib") + "'";
    ASSERT_EQ(std::system(generate.c_str()), 0);
    EXPECT_EQ(resave("lib"), expected("library/resave.out"));
    EXPECT_EQ(bytesOf(a / "lib/DESCRIPT.ION"), expected("library/DESCRIPT.ION"));
    // The designs are the three samples in turn.
    for (int k = 1; k <= 300; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "D%05d", k);
        char model[16];
        std::snprintf(model, sizeof model, "D%05d", (k - 1) % 3 + 1);
        for (const char* extension : {".VHD", ".VHP"}) {
            ASSERT_EQ(bytesOf(a / ("lib/" + std::string(name) + extension)),
                      expected("library/" + std::string(model) + extension))
                << name << extension;
        }
    }
    // Each design's index entry once, however many designs share its name.
    for (const char* index : {"VEHINDV.TXT", "VEHINDA.TXT", "VEHINDH.TXT"}) {
        const std::string lines = bytesOf(a / ("lib/" + std::string(index)));
        EXPECT_EQ(lines.find("\r\n"), lines.size() - 2) << index << ": " << lines;
    }
}

}  // namespace
}  // namespace pd
