// postdesign resave interrupted (SIGINT) at random moments: the design in
// progress is finished, the held description lines are written, no
// temporary file stays, one line says how far the run came, and the status
// is 128 + SIGINT; a second signal ends the run at once with every file
// whole. A user's file that only looks like a temporary one is never taken.
// PD_INTERRUPT_SEED sets the random moments.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/host_names.h"
#include "run_program.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string postdesign = std::string(PD_BINARY_DIR) + "/postdesign";
constexpr int designCount = 200;
const std::string usersFile = ".x.123.tmp~";

std::map<std::string, std::string> filesOf(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files[e.path().filename().string()] = test::readWhole(e.path());
    return files;
}

std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + " (no line end)");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

void makeDesigns(const fs::path& dir) {
    fs::create_directories(dir);
    const char* samples[] = {"KESTREL", "OSPREY", "RANGER"};
    for (int i = 1; i <= designCount; ++i) {
        std::string name = "D" + std::to_string(1000 + i).substr(1) + ".VHD";
        fs::copy_file(fs::path(PD_SOURCE_DIR) / "examples" / (std::string(samples[i % 3]) + ".VHD"), dir / name);
    }
    std::ofstream(dir / usersFile, std::ios::binary) << "the user's own";
    std::ofstream(dir / "DESCRIPT.ION", std::ios::binary) << "README.TXT the library\r\n";
}

struct ResaveRun {
    pid_t pid = -1;
    fs::path err;
};

ResaveRun startResave(const fs::path& base) {
    ResaveRun run;
    run.err = base / "err";
    // Emptied before the child starts: a signal that ends the child before it
    // opens the file must not leave the last run's message to be read.
    std::ofstream(run.err, std::ios::binary | std::ios::trunc);
    run.pid = fork();
    if (run.pid == 0) {
        int null = open("/dev/null", O_RDWR);
        int err = open(run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(null, 0);
        dup2(null, 1);
        dup2(err, 2);
        if (chdir(base.c_str()) != 0) _exit(126);
        setenv("SOURCE_DATE_EPOCH", "1797811200", 1);
        execl(postdesign.c_str(), postdesign.c_str(), "resave", "d", static_cast<char*>(nullptr));
        _exit(126);
    }
    return run;
}

int waitFor(const ResaveRun& run) {
    int status = 0;
    waitpid(run.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct InterruptTest : ::testing::Test {
    fs::path base;
    void SetUp() override {
        fs::path parent = access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
        base = parent / ("pd-interrupt-" + std::to_string(getpid()));
        fs::remove_all(base);
        fs::create_directories(base);
    }
    void TearDown() override { fs::remove_all(base); }

    // Every file its old or its new whole version; with `settled`, no
    // temporary file, and every saved design (its profile there) described.
    void expectWhole(const std::map<std::string, std::string>& original,
                     const std::map<std::string, std::string>& expected, bool settled) {
        const auto now = filesOf(base / "d");
        EXPECT_EQ(now.count(usersFile), 1u);
        std::set<std::string> described;
        for (const std::string& line : crlfLines(now.count("DESCRIPT.ION") ? now.at("DESCRIPT.ION") : "")) {
            EXPECT_TRUE(line.find(" (no line end)") == std::string::npos) << "a torn description line: " << line;
            described.insert(line.substr(0, line.find(' ')));
        }
        for (const auto& [name, bytes] : now) {
            // A temporary file, or the intent record of a commit that the
            // next run finishes.
            if (isHiddenName(name)) {
                EXPECT_FALSE(settled) << name << " stayed";
                continue;
            }
            if (name == "DESCRIPT.ION") continue;
            auto old = original.find(name);
            auto fresh = expected.find(name);
            const bool whole = (old != original.end() && bytes == old->second) ||
                               (fresh != expected.end() && bytes == fresh->second);
            EXPECT_TRUE(whole) << name << " is neither its old nor its new version";
            if (settled && name.ends_with(".VHP")) {
                EXPECT_TRUE(described.count(name)) << name << " saved without its description line";
                EXPECT_TRUE(described.count(name.substr(0, name.size() - 1) + "D")) << name;
            }
        }
    }
};

TEST_F(InterruptTest, EveryInterruptionLeavesWholeFilesAndTheirDescriptions) {
    const char* seedText = std::getenv("PD_INTERRUPT_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : std::random_device{}();
    SCOPED_TRACE("PD_INTERRUPT_SEED=" + std::to_string(seed));

    makeDesigns(base / "d");
    const auto original = filesOf(base / "d");
    const auto started = Clock::now();
    ASSERT_EQ(waitFor(startResave(base)), 0);
    const double runSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    const auto expected = filesOf(base / "d");

    std::mt19937 random(seed);
    std::uniform_real_distribution<double> moment(0.0, runSeconds);
    int interrupted = 0;
    for (int round = 0; round < 10; ++round) {
        fs::remove_all(base / "d");
        makeDesigns(base / "d");
        const ResaveRun run = startResave(base);
        std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
        kill(run.pid, SIGINT);
        const int status = waitFor(run);
        SCOPED_TRACE("round " + std::to_string(round));
        if (status == 0) continue;  // it ended before the signal
        ++interrupted;
        EXPECT_EQ(status, 128 + SIGINT);
        const std::string err = test::readWhole(run.err);
        std::size_t profiles = 0;
        for (const auto& [name, bytes] : filesOf(base / "d")) profiles += name.ends_with(".VHP");
        // A signal before the run began, or after it ended, ends the program
        // as it comes; before its first directory the run has nothing to count.
        if (err.empty()) {
            EXPECT_TRUE(profiles == 0 || profiles == static_cast<std::size_t>(designCount)) << profiles;
        } else if (err != "postdesign: interrupted\n") {
            EXPECT_EQ(err, "postdesign: interrupted after " + std::to_string(profiles) + " of " +
                               std::to_string(designCount) + " designs\n");
        }
        expectWhole(original, expected, true);
        if (HasFailure()) break;
    }
    EXPECT_GT(interrupted, 0) << "every run ended before its signal";
    std::printf("[ interrupts ] %d of 10 runs interrupted (seed %u, a whole run %.2f s)\n", interrupted, seed,
                runSeconds);
}

TEST_F(InterruptTest, ASecondSignalEndsTheRunAtOnceWithWholeFiles) {
    makeDesigns(base / "d");
    const auto original = filesOf(base / "d");
    ASSERT_EQ(waitFor(startResave(base)), 0);
    const auto expected = filesOf(base / "d");
    fs::remove_all(base / "d");
    makeDesigns(base / "d");
    const ResaveRun run = startResave(base);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    kill(run.pid, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    kill(run.pid, SIGINT);
    const int status = waitFor(run);
    EXPECT_TRUE(status == 128 + SIGINT || status == 0) << status;
    expectWhole(original, expected, false);
    // The next run finds what the first left and ends as a whole run does.
    ASSERT_EQ(waitFor(startResave(base)), 0);
    expectWhole(original, expected, true);
}

}  // namespace
}  // namespace pd
