// Several runs in one directory at once: each directory has one writer at a
// time, so that the feeder contexts and index lines of two runs never
// interleave and no design is listed twice; what another program changes
// meanwhile is kept.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "run_program.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
const std::string postdesign = std::string(PD_BINARY_DIR) + "/postdesign";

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

std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// `count` designs named "<prefix> design <k>", each with notes long enough
// that its feeder context is written in more than one piece.
void makeDesigns(const fs::path& dir, const std::string& prefix, int count) {
    fs::create_directories(dir);
    const char* samples[] = {"KESTREL", "OSPREY", "RANGER"};
    for (int k = 1; k <= count; ++k) {
        std::string text = test::readWhole(fs::path(PD_SOURCE_DIR) / "examples" / (std::string(samples[k % 3]) + ".VHD"));
        const std::string name = prefix + " design " + std::to_string(k);
        text = padded(name, 30) + text.substr(text.find("\r\n"));
        const std::string file = prefix + std::to_string(1000 + k).substr(1);
        std::ofstream(dir / (file + ".VHD"), std::ios::binary) << text;
        std::ofstream notes(dir / (file + ".VHN"), std::ios::binary);
        for (int line = 1; line <= 80; ++line)
            notes << "Note " << line << " of " << name << ": " << std::string(50, 'n') << "\r\n";
    }
}

struct ChildRun {
    pid_t pid = -1;
    fs::path err;
    int out = -1;  // its standard output, when asked for
};

ChildRun startRun(const fs::path& workDir, const std::vector<std::string>& args, const std::string& tag,
                  bool readOutput = false) {
    ChildRun run;
    run.err = workDir / (tag + ".err");
    int pipeEnds[2] = {-1, -1};
    if (readOutput && pipe(pipeEnds) != 0) return run;
    std::vector<std::string> words{postdesign};
    words.insert(words.end(), args.begin(), args.end());
    run.pid = fork();
    if (run.pid == 0) {
        int null = open("/dev/null", O_RDWR);
        int err = open(run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(null, 0);
        dup2(readOutput ? pipeEnds[1] : null, 1);
        dup2(err, 2);
        if (readOutput) close(pipeEnds[0]);
        if (chdir(workDir.c_str()) != 0) _exit(126);
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        execv(postdesign.c_str(), argv.data());
        _exit(126);
    }
    if (readOutput) {
        close(pipeEnds[1]);
        run.out = pipeEnds[0];
    }
    return run;
}

// Reads the run's standard output up to and with its first line.
std::string firstLine(const ChildRun& run) {
    std::string line;
    char ch = 0;
    while (read(run.out, &ch, 1) == 1 && ch != '\n') line += ch;
    return line;
}

int waitFor(const ChildRun& run) {
    if (run.out >= 0) {
        char buffer[4096];
        while (read(run.out, buffer, sizeof buffer) > 0) {
        }
        close(run.out);
    }
    int status = 0;
    waitpid(run.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct SharedDirectoryTest : ::testing::Test {
    fs::path base;
    void SetUp() override {
        // In memory where it can be: the runs' syncs cost nothing there, and
        // their locks work as on any disk.
        fs::path parent = access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
        base = parent / ("pd-shared-" + std::to_string(getpid()));
        fs::remove_all(base);
        fs::create_directories(base);
    }
    void TearDown() override { fs::remove_all(base); }
};

constexpr int designsPerRun = 150;

TEST_F(SharedDirectoryTest, TwoFeederRunsIntoOneRootLeaveEveryContextWhole) {
    makeDesigns(base / "a", "A", designsPerRun);
    makeDesigns(base / "b", "B", designsPerRun);
    fs::create_directories(base / "root");
    const ChildRun first = startRun(base, {"resave", "--feeder", "root", "a"}, "first");
    const ChildRun second = startRun(base, {"resave", "--feeder", "root", "b"}, "second");
    EXPECT_EQ(waitFor(first), 0) << test::readWhole(first.err);
    EXPECT_EQ(waitFor(second), 0) << test::readWhole(second.err);

    // Each context: its heading, the profile with every line of the notes
    // in order, and the three closing links; each design exactly once.
    const std::vector<std::string> lines = crlfLines(test::readWhole(base / "root" / "VEHQH.TXT"));
    std::map<std::string, int> contexts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(".context ", 0) != 0) continue;
        const std::string name = lines[i].substr(9, lines[i].find_last_not_of(' ') - 8);
        ++contexts[name];
        std::size_t end = i + 1;
        while (end < lines.size() && lines[end].rfind(".context ", 0) != 0) ++end;
        int note = 0;
        for (std::size_t k = i + 1; k < end; ++k)
            if (lines[k].find("Note " + std::to_string(note + 1) + " of " + name + ":") != std::string::npos) ++note;
        EXPECT_EQ(note, 80) << name << ": a context without its whole notes";
        ASSERT_GE(end, i + 4);
        EXPECT_NE(lines[end - 1].find("h.contents"), std::string::npos) << name << ": " << lines[end - 1];
        EXPECT_NE(lines[end - 2].find("h.mcontents"), std::string::npos) << name << ": " << lines[end - 2];
    }
    EXPECT_EQ(contexts.size(), static_cast<std::size_t>(2 * designsPerRun));
    for (const auto& [name, times] : contexts) EXPECT_EQ(times, 1) << name;
    // The index files of the run that went last, each design once.
    for (const char* index : {"VEHINDV.TXT", "VEHINDA.TXT", "VEHINDH.TXT"}) {
        std::map<std::string, int> seen;
        for (const std::string& line : crlfLines(test::readWhole(base / "root" / index))) ++seen[line];
        for (const auto& [line, times] : seen)
            if (line.find("contents") == std::string::npos) {
                EXPECT_EQ(times, 1) << index << ": " << line;
            }
    }
}

TEST_F(SharedDirectoryTest, TwoResavesOfOneDirectoryListEachDesignOnce) {
    makeDesigns(base / "d", "D", designsPerRun);
    const ChildRun first = startRun(base, {"resave", "d"}, "first");
    const ChildRun second = startRun(base, {"resave", "d"}, "second");
    EXPECT_EQ(waitFor(first), 0) << test::readWhole(first.err);
    EXPECT_EQ(waitFor(second), 0) << test::readWhole(second.err);
    std::set<std::string> listed;
    std::size_t entries = 0;
    for (const char* index : {"VEHINDV.TXT", "VEHINDA.TXT", "VEHINDH.TXT"})
        for (const std::string& line : crlfLines(test::readWhole(base / "d" / index))) {
            listed.insert(line);
            ++entries;
        }
    EXPECT_EQ(entries, static_cast<std::size_t>(designsPerRun));
    EXPECT_EQ(listed.size(), static_cast<std::size_t>(designsPerRun));
    std::map<std::string, int> described;
    for (const std::string& line : crlfLines(test::readWhole(base / "d" / "DESCRIPT.ION")))
        ++described[line.substr(0, line.find(' '))];
    EXPECT_EQ(described.size(), static_cast<std::size_t>(2 * designsPerRun));
    for (const auto& [name, times] : described) EXPECT_EQ(times, 1) << name;
    // The run that waited said so, once, naming the directory.
    const std::string said = test::readWhole(first.err) + test::readWhole(second.err);
    if (!said.empty()) {
        EXPECT_NE(said.find("postdesign: waiting for "), std::string::npos) << said;
        EXPECT_NE(said.find("another program is writing there\n"), std::string::npos) << said;
        EXPECT_EQ(said.find("waiting for "), said.rfind("waiting for ")) << said;
    }
}

// A line another program appends to DESCRIPT.ION while a resave holds the
// file is kept, with every line of the run.
TEST_F(SharedDirectoryTest, ALineAppendedToTheDescriptionsDuringAResaveIsKept) {
    makeDesigns(base / "d", "D", 2 * designsPerRun);
    std::ofstream(base / "d" / "DESCRIPT.ION", std::ios::binary) << "README.TXT the library\r\n";
    const ChildRun run = startRun(base, {"resave", "d"}, "run", true);
    // The run has read the file once its first design is reported.
    EXPECT_EQ(firstLine(run).rfind("1 of 300 ", 0), 0u);
    std::ofstream(base / "d" / "DESCRIPT.ION", std::ios::binary | std::ios::app) << "NEW.TXT x\r\n";
    EXPECT_EQ(waitFor(run), 0) << test::readWhole(run.err);
    std::map<std::string, int> described;
    for (const std::string& line : crlfLines(test::readWhole(base / "d" / "DESCRIPT.ION"))) {
        ++described[line.substr(0, line.find(' '))];
        if (line.rfind("README.TXT", 0) == 0 || line.rfind("NEW.TXT", 0) == 0) {
            EXPECT_TRUE(line == "README.TXT the library" || line == "NEW.TXT x") << line;
        }
    }
    EXPECT_EQ(described["NEW.TXT"], 1);
    EXPECT_EQ(described["README.TXT"], 1);
    EXPECT_EQ(described.size(), static_cast<std::size_t>(2 + 4 * designsPerRun));
}

}  // namespace
}  // namespace pd
