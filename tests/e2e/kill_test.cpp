// postdesign resave killed at random moments: after each kill every file is
// its old or its new whole version, and a rerun from what the kill left ends
// with the files of a run that was never killed. Some runs are killed as
// soon as a commit has written its intent record, which the next run
// finishes before anything else. PD_KILL_ROUNDS sets the
// number of kills (20 by default), PD_KILL_SEED the random moments.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "console/scripted_console.h"
#include "files/design_file.h"
#include "handover/sample_state.h"
#include "platform/commit.h"
#include "platform/dosfs.h"
#include "platform/host_files.h"
#include "platform/host_names.h"
#include "run_program.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string postdesign = std::string(PD_BINARY_DIR) + "/postdesign";
constexpr int designCount = 200;

// Every regular file of a directory by name, with its bytes.
std::map<std::string, std::string> filesOf(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files[e.path().filename().string()] = test::readWhole(e.path());
    return files;
}

std::vector<std::string> linesOf(const std::string& text) {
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

// A drive root with the designs in d\; the index files go there too.
void makeDrive(const fs::path& root) {
    fs::create_directories(root / "d");
    const char* samples[] = {"KESTREL", "OSPREY", "RANGER"};
    for (int i = 1; i <= designCount; ++i) {
        std::string name = "D" + std::to_string(1000 + i).substr(1) + ".VHD";
        fs::copy_file(fs::path(PD_SOURCE_DIR) / "examples" / (std::string(samples[i % 3]) + ".VHD"), root / "d" / name);
    }
    fs::copy_file(fs::path(PD_SOURCE_DIR) / "examples" / "KESTREL.VHN", root / "d" / "D003.VHN");
}

pid_t startResave(const fs::path& root) {
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        if (chdir(root.c_str()) != 0) _exit(126);
        setenv("SOURCE_DATE_EPOCH", "1797811200", 1);
        execl(postdesign.c_str(), postdesign.c_str(), "resave", "d", static_cast<char*>(nullptr));
        _exit(126);
    }
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct KillTest : ::testing::Test {
    fs::path base;
    void SetUp() override {
        // In memory where it can be: the runs are many, and their syncs cost
        // nothing there. A kill stops the process, not the machine, on any
        // file system alike.
        fs::path parent = access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
        base = parent / ("pd-kill-" + std::to_string(getpid()));
        fs::remove_all(base);
    }
    void TearDown() override { fs::remove_all(base); }
};

TEST_F(KillTest, EveryKillLeavesWholeFilesAndTheRerunEndsAsARunNeverKilled) {
    const char* roundsText = std::getenv("PD_KILL_ROUNDS");
    const int rounds = roundsText ? std::max(1, std::atoi(roundsText)) : 20;
    const char* seedText = std::getenv("PD_KILL_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : std::random_device{}();
    SCOPED_TRACE("PD_KILL_SEED=" + std::to_string(seed));

    // The run that is never killed, and how long it takes.
    const fs::path reference = base / "reference", killed = base / "killed";
    makeDrive(reference);
    makeDrive(killed);
    const auto original = filesOf(killed / "d");
    const auto started = Clock::now();
    ASSERT_EQ(waitFor(startResave(reference)), 0);
    const double runSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    const auto expected = filesOf(reference / "d");
    const auto expectedIndexes = filesOf(reference);
    // The profiles, DESCRIPT.ION and the index files of the three kinds.
    ASSERT_EQ(expected.size(), original.size() + designCount + 1 + 3);

    // Each design the run wrote reads back.
    {
        ScriptedConsole silent;
        setDrive('K', (reference / "d").string());
        for (const auto& [name, bytes] : expected) {
            if (!name.ends_with(".VHD")) continue;
            DesignState s = sampleState();
            EXPECT_NO_THROW(EXPECT_TRUE(readDesignFile(s, "K:\\" + name))) << name;
        }
        setDrive('K', std::nullopt);
    }
    std::set<std::string> indexLines;
    for (const auto& [name, bytes] : expectedIndexes)
        for (const std::string& line : linesOf(bytes)) indexLines.insert(name + ": " + line);
    const std::set<std::string> descriptionLines = [&] {
        auto lines = linesOf(expected.at("DESCRIPT.ION"));
        return std::set<std::string>(lines.begin(), lines.end());
    }();

    std::mt19937 random(seed);
    std::uniform_real_distribution<double> moment(0.0, runSeconds);
    int kills = 0;
    int recordsRecovered = 0;
    for (int attempt = 0; kills < rounds && attempt < rounds * 8; ++attempt) {
        // Every other run starts over from the old files, so that it has
        // all of its work before it; the others go on from what the last
        // kill left.
        if (attempt % 2 == 0) {
            fs::remove_all(killed / "d");
            makeDrive(killed);
        }
        // Every third run is killed as soon as a commit has written its
        // intent record; the others at a random moment.
        const bool atCommit = attempt % 3 == 2;
        const int watch = atCommit ? inotify_init1(IN_CLOEXEC) : -1;
        if (watch >= 0) inotify_add_watch(watch, (killed / "d").c_str(), IN_CREATE);
        pid_t run = startResave(killed);
        if (watch >= 0) {
            alignas(inotify_event) char events[4096];
            pollfd wait{watch, POLLIN, 0};
            for (bool seen = false; !seen && poll(&wait, 1, static_cast<int>(runSeconds * 4000) + 100) > 0;) {
                const ssize_t got = read(watch, events, sizeof events);
                for (ssize_t at = 0; at < got;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                    if (event->len > 0 && commitRecordOwner(event->name) > 0) seen = true;
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                }
            }
            close(watch);
        } else {
            // A run that goes on from the last kill has less left to do.
            const double at = moment(random);
            std::this_thread::sleep_for(std::chrono::duration<double>(attempt % 2 == 0 ? at : at / 2));
        }
        kill(run, SIGKILL);
        if (waitFor(run) != 128 + SIGKILL) continue;  // it ended before the kill
        ++kills;
        SCOPED_TRACE("after kill " + std::to_string(kills));
        // A commit the kill cut short is finished by the next run that
        // looks at the directory, before anything else: here, this test's
        // own listing of it.
        bool recordLeft = false;
        for (const auto& [name, bytes] : filesOf(killed / "d")) recordLeft = recordLeft || commitRecordOwner(name) > 0;
        const std::size_t recoveredBefore = recoveredCommits();
        installHostFiles(nullptr);  // nothing held from an earlier look
        setDrive('K', (killed / "d").string());
        findFirstFile("K:\\*.*");
        setDrive('K', std::nullopt);
        if (recordLeft) {
            ++recordsRecovered;
            EXPECT_EQ(recoveredCommits(), recoveredBefore + 1) << "the intent record was not recovered";
        }
        const auto now = filesOf(killed / "d");
        std::set<std::string> described;
        for (const auto& [name, bytes] : now) {
            EXPECT_FALSE(isHiddenName(name)) << name << " is left after the recovery";
            if (name == "DESCRIPT.ION") {
                for (const std::string& line : linesOf(bytes)) {
                    EXPECT_TRUE(descriptionLines.count(line)) << "a torn description line: " << line;
                    described.insert(line.substr(0, line.find(' ')));
                }
                continue;
            }
            auto old = original.find(name);
            auto fresh = expected.find(name);
            bool whole = (old != original.end() && bytes == old->second) ||
                         (fresh != expected.end() && bytes == fresh->second);
            EXPECT_TRUE(whole) << name << " is neither its old nor its new version";
        }
        // Each save is one unit: the design file new, its profile there and
        // both description lines written, or none of it.
        for (const auto& [name, bytes] : original) {
            if (!name.ends_with(".VHD")) continue;
            const std::string profile = name.substr(0, name.size() - 3) + "VHP";
            const bool saved = now.count(profile) > 0;
            if (expected.at(name) != bytes) {
                EXPECT_EQ(now.at(name), saved ? expected.at(name) : bytes) << name << " does not go with its profile";
            }
            EXPECT_EQ(described.count(name), saved ? 1u : 0u) << name << ": its description line";
            EXPECT_EQ(described.count(profile), saved ? 1u : 0u) << profile << ": its description line";
        }
        for (const auto& [name, bytes] : filesOf(killed))
            for (const std::string& line : linesOf(bytes))
                EXPECT_TRUE(indexLines.count(name + ": " + line)) << "a torn index line: " << line;
        if (HasFailure()) break;
    }
    EXPECT_EQ(kills, rounds) << "runs ended before their kill";
    std::printf("[ kills    ] %d of %d killed runs left whole saves, %d of them an intent record recovered "
                "(seed %u, a whole run %.2f s)\n",
                kills, rounds, recordsRecovered, seed, runSeconds);

    // The last rerun, from the state the last kill left.
    ASSERT_EQ(waitFor(startResave(killed)), 0);
    EXPECT_EQ(filesOf(killed / "d"), expected) << "the files differ from a run never killed";
    // The index files too: an entry already listed is not appended again.
    for (const auto& [name, bytes] : filesOf(killed)) EXPECT_EQ(bytes, expectedIndexes.at(name)) << name;
}

}  // namespace
}  // namespace pd
