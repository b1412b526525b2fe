// The start of postdesign as a process: refused hand-over files, the empty
// state handed to the main program, a main program that cannot be found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include "run_program.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using test::readWhole;
using test::runChild;

// Starts the built programs without a terminal through runChild and checks the exit status, the
// output and the files left behind. The fixture gives each test a fresh directory for its input
// files, its state directories and, where needed, a copy of postdesign that has no korvante beside
// it. The tests keep four results apart: 0 for help and version, 1 for a file that cannot be used,
// 2 for a wrong command line or a missing terminal, and 127 for a main program that is not found.
// The install test does without the fixture and fills a prefix of its own.
struct ProgramEntryTest : ::testing::Test {
    fs::path dir;
    std::string postdesign = std::string(PD_BINARY_DIR) + "/postdesign";
    std::string korvante = std::string(PD_BINARY_DIR) + "/korvante";
    void SetUp() override {
        // The process id keeps parallel test processes apart, and the test name keeps the tests of
        // one process apart.
        dir = fs::temp_directory_path() / ("pd-entry-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before a child is started. Binary mode lets tests compare the file byte for byte later.
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    // A copy of postdesign alone in a directory, with a PATH that has no korvante.
    std::string lonelyPostdesign() {
        fs::create_directories(dir / "bin");
        // The copy keeps the permissions of the original and so can be executed.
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
    // A file that cannot be read is status 1 in both programs, as for every command.
    for (const std::string& program : {postdesign, korvante}) {
        for (const Case& c : cases) {
            fs::path p = dir / c.name;
            // Written anew for each program, so both start from the same text. The case with empty
            // text writes nothing and leaves the path missing.
            if (!c.text.empty()) write(c.name, c.text);
            auto r = runChild(program, {p.string()});
            EXPECT_EQ(r.status, 1) << program << " " << c.name;
            EXPECT_NE(r.err.find(c.inMessage), std::string::npos) << c.name << ": " << r.err;
            // Exactly one newline means the refusal is a single line.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(r.out, "");
            if (!c.text.empty()) {
                EXPECT_EQ(readWhole(p), c.text) << "the refused file must stay as it was";
            } else {
                // Refusing a missing file must not create it either.
                EXPECT_FALSE(fs::exists(p));
            }
        }
    }
}

// A device that never ends and a FIFO that nobody writes are refused at once,
// by the menu and by the commands that take a state file, with status 1.
TEST_F(ProgramEntryTest, HandoverFilesThatAreNoRegularFilesAreRefused) {
    std::string fifo = (dir / "fifo.json").string();
    // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero never reaches
    // an end. As runChild waits without a time limit, a program that simply read either one would
    // hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string design = std::string(PD_SOURCE_DIR) + "/examples/KESTREL.VHD";
    for (const std::string& file : {std::string("/dev/zero"), fifo}) {
        // The file is given once as the hand-over file itself and three times through --state.
        // calc and profile get a design that exists and resave a directory, so that the state file
        // is the only thing to refuse.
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
    // The name has 5004 characters, more than Linux allows for a single name (255) or a whole path
    // (4096), so the system call itself fails.
    std::string name = (dir / (std::string(5000, 'n') + ".VHD")).string();
    for (const char* command : {"calc", "profile"}) {
        auto r = runChild(postdesign, {command, name});
        EXPECT_EQ(r.status, 1) << command;
        // The message may carry the long name, so only its first 200 characters are shown when the
        // check fails.
        EXPECT_NE(r.err.find(": File name too long\n"), std::string::npos) << command << ": " << r.err.substr(0, 200);
        // A failed lookup is easily taken for a missing file; the real cause has to be reported
        // instead.
        EXPECT_EQ(r.err.find("no such design file"), std::string::npos);
    }
}

TEST_F(ProgramEntryTest, ScreensNeedATerminal) {
    fs::path p = write("state.json", R"({"suiteVersion": 3})");
    for (const std::string& program : {postdesign, korvante}) {
        for (const std::vector<std::string>& args : {std::vector<std::string>{p.string()}, {}}) {
            // Removed before each run, so that the check below sees only what this run has
            // written.
            fs::remove_all(dir / "st");
            auto r = runChild(program, args, {"XDG_STATE_HOME=" + (dir / "st").string()});
            EXPECT_EQ(r.status, 2) << program;
            EXPECT_NE(r.err.find("standard input is not a terminal"), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            if (program == korvante) {
                EXPECT_FALSE(fs::exists(dir / "st")) << "nothing written before the check";
            }
        }
    }
    EXPECT_EQ(readWhole(p), R"({"suiteVersion": 3})");
}

TEST_F(ProgramEntryTest, NothingHandedOverStartsMainProgramWithEmptyState) {
    std::string lonely = lonelyPostdesign();
    fs::path p = write("state.json", R"({"suiteVersion": 0})");
    // PATH names a directory that was never created, so the search for korvante finds nothing. The
    // status 127 is the one shells use for a command not found. With suiteVersion 0 the run gets
    // this far without a terminal, while the 3 in ScreensNeedATerminal ends in status 2.
    auto r = runChild(lonely, {p.string()}, {"PATH=" + (dir / "nothing").string()});
    EXPECT_EQ(r.status, 127);
    EXPECT_NE(r.err.find("korvante"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(p.string()), std::string::npos) << r.err;
    // The input held only suiteVersion, so the limit and the 38 records must have been filled in
    // and written back before the main program was looked for.
    auto block = nlohmann::json::parse(readWhole(p));
    EXPECT_EQ(block["armourFactorLimit"], 100);
    EXPECT_EQ(block["suiteVersion"], 0);
    EXPECT_EQ(block["designTable"].size(), 38u);

    // With no file named, the state goes to the default place under XDG_STATE_HOME.
    auto bare = runChild(lonely, {}, {"PATH=" + (dir / "nothing").string(), "XDG_STATE_HOME=" + (dir / "st").string()});
    EXPECT_EQ(bare.status, 127);
    EXPECT_TRUE(fs::exists(dir / "st" / "postdesign" / "handover.json"));
}

TEST_F(ProgramEntryTest, HelpVersionAndWrongCommandLines) {
    auto help = runChild(postdesign, {"--help"});
    EXPECT_EQ(help.status, 0);
    // Every command, every setting, the exit statuses and the keys that leave the screens.
    for (const std::string text :
         {"postdesign FILE", "postdesign calc", "postdesign profile", "postdesign resave", "--feeder ROOT",
          "korvante [FILE]", "POSTDESIGN_DRIVE_<letter>", "POSTDESIGN_PRINTER", "VISUAL, EDITOR",
          "SOURCE_DATE_EPOCH", "XDG_STATE_HOME", "Exit status: 0", "1 a file", "2 a wrong command line", "127",
          "RETURN back to the main program", "Q quit", "Esc goes back", "F10 saves", "Ctrl+Q abandons",
          "Abandon", "80 x 25"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    std::istringstream lines(help.out);
    // At most 79 bytes a line, so the help fits an 80-column terminal without wrapping.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
    auto version = runChild(postdesign, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("postdesign ", 0), 0u);
    // Two files, an unknown option, and a command without its design.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"a", "b"}, {"--nope"}, {"calc"}}) {
        auto r = runChild(postdesign, args);
        EXPECT_EQ(r.status, 2) << args[0];
        // One line of what is wrong, one of where the help is.
        EXPECT_NE(r.err.find("' for more information.\n"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    }

    auto korvanteHelp = runChild(korvante, {"--help"});
    EXPECT_EQ(korvanteHelp.status, 0) << korvanteHelp.err;
    EXPECT_NE(korvanteHelp.out.find("korvante FILE"), std::string::npos) << korvanteHelp.out;
    EXPECT_EQ(korvanteHelp.err, "");
    auto korvanteVersion = runChild(korvante, {"--version"});
    EXPECT_EQ(korvanteVersion.status, 0);
    // Both programs must report the same version: the text after the 11 characters of "postdesign
    // " is reused, with its newline.
    EXPECT_EQ(korvanteVersion.out, "korvante " + version.out.substr(std::string("postdesign ").size()));
    for (const std::vector<std::string>& args : {std::vector<std::string>{"a", "b"}, {"--nope"}}) {
        auto r = runChild(korvante, args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err.find("Try 'korvante --help' for more information.\n"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    }
}

}  // namespace
}  // namespace pd

namespace pd {
namespace {

namespace fs = std::filesystem;

// What make install does: both programs and the manual page under the prefix.
TEST(InstallTest, BothProgramsAndTheManualPage) {
    fs::path prefix = fs::temp_directory_path() / ("pd-install-" + std::to_string(getpid()));
    fs::remove_all(prefix);
    // runChild does not search PATH, so env is started by its full path and finds cmake.
    auto r = test::runChild("/usr/bin/env", {"cmake", "--install", PD_BINARY_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    for (const std::string program : {"postdesign", "korvante"}) {
        auto version = test::runChild((prefix / "bin" / program).string(), {"--version"});
        EXPECT_EQ(version.status, 0) << program;
        // rfind with position 0 matches only at the start, so the output has to begin with the
        // program's own name.
        EXPECT_EQ(version.out.rfind(program + " ", 0), 0u) << version.out;
    }
    EXPECT_EQ(test::readWhole(prefix / "share" / "man" / "man1" / "postdesign.1"),
              test::readWhole(fs::path(PD_SOURCE_DIR) / "doc" / "postdesign.1"));
    fs::remove_all(prefix);
}

}  // namespace
}  // namespace pd
