// Standard output that cannot be written: a full disk gives status 1 and
// the reason, a reader that went away ends the program quietly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_program.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
const std::string sourceDir = PD_SOURCE_DIR;
const std::string postdesign = std::string(PD_BINARY_DIR) + "/postdesign";
const std::string korvante = std::string(PD_BINARY_DIR) + "/korvante";

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Each command that writes standard output, run in a copy of the samples.
struct OutputCase {
    std::string name;
    std::string command;
};

std::vector<OutputCase> outputCases(const fs::path& dir) {
    const std::string pd = quoted(postdesign);
    return {
        {"calc", pd + " calc examples/KESTREL.VHD"},
        {"profile", pd + " profile examples/KESTREL.VHD"},
        {"check", pd + " check examples/KESTREL.VHD"},
        {"check --json", pd + " check --json examples/KESTREL.VHD"},
        {"resave", pd + " resave " + quoted((dir / "designs").string())},
        {"library", pd + " library " + quoted((dir / "designs").string()) + " " + quoted((dir / "site").string())},
        {"--help", pd + " --help"},
        {"--version", pd + " --version"},
        {"korvante --help", quoted(korvante) + " --help"},
    };
}

class StandardOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("pd-stdout-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "designs");
        for (const char* name : {"KESTREL.VHD", "OSPREY.VHD"})
            fs::copy_file(fs::path(sourceDir) / "examples" / name, dir / "designs" / name);
    }
    void TearDown() override { fs::remove_all(dir); }
    test::ProgramResult shell(const std::string& script) {
        return test::runChild("/bin/bash", {"-c", script}, {}, sourceDir);
    }
    fs::path dir;
};

TEST_F(StandardOutputTest, AFullDiskIsStatusOneWithTheReason) {
    for (const OutputCase& c : outputCases(dir)) {
        auto r = shell(c.command + " > /dev/full");
        EXPECT_EQ(r.status, 1) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(": standard output: No space left on device\n"), std::string::npos)
            << c.name << ": " << r.err;
    }
}

TEST_F(StandardOutputTest, AClosedPipeEndsQuietly) {
    // With SIGPIPE as it comes and with SIGPIPE ignored (a write then fails
    // with EPIPE): no message either way, the status of a closed pipe.
    for (const std::string trap : {"", "trap '' PIPE; "}) {
        for (const OutputCase& c : outputCases(dir)) {
            auto r = shell(trap + "{ sleep 0.05; " + c.command + "; } | true; echo \"${PIPESTATUS[0]}\"");
            EXPECT_EQ(r.out, "141\n") << trap << c.name << ": " << r.err;
            EXPECT_EQ(r.err.find("standard output"), std::string::npos) << trap << c.name << ": " << r.err;
            EXPECT_EQ(r.err.find("Broken pipe"), std::string::npos) << trap << c.name << ": " << r.err;
        }
    }
}

TEST_F(StandardOutputTest, OutputThatGetsOutKeepsItsStatus) {
    auto r = shell(quoted(postdesign) + " check examples/KESTREL.VHD > " + quoted((dir / "out").string()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(test::readWhole(dir / "out").find("ok"), std::string::npos);
    // Standard output closed, and nothing to write: no failure.
    auto closed = shell(quoted(korvante) + " --bad-option >&-");
    EXPECT_EQ(closed.status, 2) << closed.err;
}

}  // namespace
}  // namespace pd
