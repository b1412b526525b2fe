// The start of postdesign as a process: refused hand-over files, the empty
// state handed to the main program, a main program that cannot be found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include "run_program.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using test::readWhole;
using test::runChild;

struct ProgramEntryTest : ::testing::Test {
    fs::path dir;
    std::string postdesign = std::string(PD_BINARY_DIR) + "/postdesign";
    void SetUp() override {
        dir = fs::temp_directory_path() / ("pd-entry-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    // A copy of postdesign alone in a directory, with a PATH that has no korvante.
    std::string lonelyPostdesign() {
        fs::create_directories(dir / "bin");
        fs::copy_file(postdesign, dir / "bin" / "postdesign");
        return (dir / "bin" / "postdesign").string();
    }
};

TEST_F(ProgramEntryTest, RefusedHandoverFilesNameFileAndKey) {
    struct Case {
        std::string name;
        std::string text;  // "" = no such file
        std::string inMessage;
    };
    const Case cases[] = {
        {"missing.json", "", "missing.json"},
        {"garbage.json", "this is not json", "garbage.json"},
        {"wrongtype.json", R"({"suiteVersion": 3, "designName": 12})", "designName"},
        {"wrongrecord.json", R"({"suiteVersion": 3, "designTable": [{"kl": "many"}]})", "kl"},
    };
    for (const Case& c : cases) {
        fs::path p = dir / c.name;
        if (!c.text.empty()) write(c.name, c.text);
        auto r = runChild(postdesign, {p.string()});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.err.find(c.inMessage), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
        if (!c.text.empty()) {
            EXPECT_EQ(readWhole(p), c.text) << "the refused file must stay as it was";
        } else {
            EXPECT_FALSE(fs::exists(p));
        }
    }
}

// A device that never ends and a FIFO that nobody writes are refused at once,
// by the menu and by the commands that take a state file, with status 1.
TEST_F(ProgramEntryTest, HandoverFilesThatAreNoRegularFilesAreRefused) {
    std::string fifo = (dir / "fifo.json").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string design = std::string(PD_SOURCE_DIR) + "/examples/KESTREL.VHD";
    for (const std::string& file : {std::string("/dev/zero"), fifo}) {
        for (const auto& args : {std::vector<std::string>{file}, {"calc", "--state", file, design},
                                 {"profile", "--state", file, design}, {"resave", "--state", file, dir.string()}}) {
            auto r = runChild(postdesign, args);
            EXPECT_EQ(r.status, 1) << args[0] << " " << file << ": " << r.err;
            EXPECT_EQ(r.err, "postdesign: " + file + ": cannot read: not a regular file\n");
            EXPECT_EQ(r.out, "");
        }
    }
}

TEST_F(ProgramEntryTest, ANameTooLongIsReportedAsTheSystemSaysIt) {
    std::string name = (dir / (std::string(5000, 'n') + ".VHD")).string();
    for (const char* command : {"calc", "profile"}) {
        auto r = runChild(postdesign, {command, name});
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_NE(r.err.find(": File name too long\n"), std::string::npos) << command << ": " << r.err.substr(0, 200);
        EXPECT_EQ(r.err.find("no such design file"), std::string::npos);
    }
}

TEST_F(ProgramEntryTest, MenuNeedsATerminal) {
    fs::path p = write("state.json", R"({"suiteVersion": 3})");
    auto r = runChild(postdesign, {p.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("terminal"), std::string::npos) << r.err;
    EXPECT_EQ(readWhole(p), R"({"suiteVersion": 3})");
}

TEST_F(ProgramEntryTest, NothingHandedOverStartsMainProgramWithEmptyState) {
    std::string lonely = lonelyPostdesign();
    fs::path p = write("state.json", R"({"suiteVersion": 0})");
    auto r = runChild(lonely, {p.string()}, {"PATH=" + (dir / "nothing").string()});
    EXPECT_EQ(r.status, 127);
    EXPECT_NE(r.err.find("korvante"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(p.string()), std::string::npos) << r.err;
    auto block = nlohmann::json::parse(readWhole(p));
    EXPECT_EQ(block["armourFactorLimit"], 100);
    EXPECT_EQ(block["suiteVersion"], 0);
    EXPECT_EQ(block["designTable"].size(), 38u);

    auto bare = runChild(lonely, {}, {"PATH=" + (dir / "nothing").string(), "XDG_STATE_HOME=" + (dir / "st").string()});
    EXPECT_EQ(bare.status, 127);
    EXPECT_TRUE(fs::exists(dir / "st" / "postdesign" / "handover.json"));
}

TEST_F(ProgramEntryTest, HelpVersionAndWrongCommandLines) {
    auto help = runChild(postdesign, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("postdesign calc"), std::string::npos);
    auto version = runChild(postdesign, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("postdesign ", 0), 0u);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"a", "b"}, {"--nope"}, {"calc"}}) {
        auto r = runChild(postdesign, args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err.find("Usage"), std::string::npos);
    }
}

}  // namespace
}  // namespace pd
