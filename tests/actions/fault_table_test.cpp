// Every file call of a save, a batch, a feeder run and a library run made
// to fail in turn, on a file system in memory: once with an error, once with
// the disk full from there on, and once with the process killed there and
// what was not synced lost. After each, the next run's recovery, then:
// no temporary file or intent record left, every file old or new, each
// design's files and lines saved together or not at all, a failure always
// reported with its file and the system's reason, and a clean rerun ending
// as a run that never failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "actions/batch_loop.h"
#include "actions/library_command.h"
#include "actions/save_design.h"
#include "console/scripted_console.h"
#include "files/design_file.h"
#include "handover/sample_state.h"
#include "platform/dosfs.h"
#include "platform/host_names.h"
#include "platform/memory_host.h"
#include "platform/printer.h"
#include "platform/temp_drive.h"
#include "profile/quickhelp.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;  // path below /t, bytes

const std::vector<std::string> designs = {"KESTREL", "OSPREY", "RANGER"};

std::string sample(const std::string& name) {
    std::ifstream in(fs::path(PD_SOURCE_DIR) / "examples" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The line of the description file that describes `name` ("" when none).
std::string descriptionOf(const Files& files, const std::string& name) {
    auto found = files.find("d/DESCRIPT.ION");
    if (found == files.end()) return "";
    std::string line;
    for (const std::string& l : linesOf(found->second))
        if (l.rfind(name + " ", 0) == 0) line = l;
    return line;
}

std::string fileOr(const Files& files, const std::string& name) {
    auto found = files.find(name);
    return found == files.end() ? std::string("(none)") : found->second;
}

// The description file's lines sorted: a design saved only by the rerun
// has its lines after those of the designs saved before.
Files linesInAnyOrder(Files files) {
    if (auto found = files.find("d/DESCRIPT.ION"); found != files.end()) {
        std::vector<std::string> lines = linesOf(found->second);
        std::sort(lines.begin(), lines.end());
        found->second.clear();
        for (const std::string& line : lines) found->second += line + "\n";
    }
    return files;
}

struct Outcome {
    bool failed = false;
    std::vector<std::string> messages;
};

enum class Fault { Error, FullDisk, Kill };

const char* faultName(Fault f) { return f == Fault::Error ? "error" : f == Fault::FullDisk ? "full disk" : "kill"; }

struct FaultTable : ::testing::Test {
    test::TempDir printer;
    ScriptedConsole screen;
    CalcProgress silent;
    std::unique_ptr<MemoryHost> memory;
    Files libraryRoot;  // the quick-help files a clean feeder run leaves

    void SetUp() override { setPrinterFile(printer / "LPT1.PRN"); }
    void TearDown() override {
        memory.reset();
        setDrive('T', std::nullopt);
        setPrinterFile(std::nullopt);
    }

    // A fresh file system in memory: the sample designs, their notes and
    // description file in /t/d, the quick-help root /t/q.
    void freshDisk(const Files& extra = {}) {
        memory.reset();
        memory = std::make_unique<MemoryHost>();
        setDrive('T', "/t");
        for (const std::string& d : designs) {
            memory->putFile("/t/d/" + d + ".VHD", sample(d + ".VHD"));
            memory->putFile("/t/d/" + d + ".VHN", sample(d + ".VHN"));
        }
        memory->putFile("/t/d/DESCRIPT.ION", sample("DESCRIPT.ION"));
        memory->makeDirectories("/t/q");
        for (const auto& [name, bytes] : extra) memory->putFile("/t/" + name, bytes);
    }

    // The next run: a new process, with nothing held from the last one,
    // that looks at each directory first.
    void nextRun(bool powerLoss) {
        if (powerLoss)
            memory->crash();
        else
            memory->endProcess();
        memory->resetFaults();
        installHostFiles(memory.get());
        for (const char* dir : {"T:\\D\\*.*", "T:\\Q\\*.*", "T:\\SITE\\*.*"}) findFirstFile(dir);
    }

    Outcome save() {
        Outcome o;
        DesignState s = sampleState();
        try {
            if (!readDesignFile(s, "T:\\d\\KESTREL.VHD", silent)) throw std::runtime_error("KESTREL.VHD: not read");
            s.qhRootDirectory = "T:\\q\\";
            saveDesign(s, "T:\\d\\KESTREL.VHD", 0, silent);
        } catch (const std::exception& e) {
            o.failed = true;
            o.messages.push_back(e.what());
        }
        return o;
    }

    Outcome batch(bool feeder) {
        Outcome o;
        DesignState s = sampleState();
        s.qhRootDirectory = "T:\\q\\";
        BatchFrontEnd front;
        front.directoryOf = [](const std::string& spec) { return std::optional<std::string>(batchDirectory(spec)); };
        front.noFiles = [&](const std::string& spec) {
            o.failed = true;
            o.messages.push_back("no files in " + spec);
        };
        front.chooseFeeder = [feeder] { return feeder ? 1.0f : 2.0f; };
        front.feederRootAnswer = [] { return std::optional<std::string>("T:\\q"); };
        front.designStarted = [](const BatchDesign&) {};
        front.designDone = [&](const BatchDesign& d) {
            if (d.failed) o.messages.push_back(d.failure);
        };
        front.failed = [&](const std::string& message) { o.messages.push_back(message); };
        front.directoryDone = [] {};
        front.groupDesigns = 2;  // two groups: a commit before the run's end
        front.groupSeconds = 1e9;
        o.failed = runBatch(s, {"T:\\d"}, front) != 0;
        return o;
    }

    Outcome library() {
        Outcome o;
        std::ostringstream out, err;
        // Groups of four pages: commits before the end, some while the
        // feeder file is read the second time.
        o.failed = libraryCommand("/t/q", "/t/site", out, err, {}, 4) != 0;
        for (const std::string& line : linesOf(err.str()))
            if (line.find("not found; its page says so") == std::string::npos) o.messages.push_back(line);
        if (!o.messages.empty()) o.failed = true;
        return o;
    }

    // Runs the scenario clean, then once per call with each fault there.
    // `check` looks at the files the recovery left (beside those before the
    // run and those of the clean run); `rerun` gives the files a clean rerun
    // from there must end with.
    void runTable(const std::string& name, const Files& extra, const std::function<Outcome()>& run,
                  const std::function<void(const Files&, const Files&, const Files&)>& check,
                  const std::function<Files(const Files&, const Files&)>& rerun) {
        freshDisk(extra);
        const Files before = memory->filesUnder("/t");
        memory->resetFaults();
        Outcome clean = run();
        ASSERT_FALSE(clean.failed) << name << ": " << (clean.messages.empty() ? "" : clean.messages.front());
        const std::size_t calls = memory->calls;
        const Files cleanFiles = memory->filesUnder("/t");
        ASSERT_GT(calls, 10u);
        std::size_t runs = 0, reported = 0;
        for (Fault fault : {Fault::Error, Fault::FullDisk, Fault::Kill}) {
            for (std::size_t at = 1; at <= calls; ++at) {
                SCOPED_TRACE(name + ": " + faultName(fault) + " at call " + std::to_string(at) + " of " +
                             std::to_string(calls));
                freshDisk(extra);
                memory->resetFaults();
                if (fault == Fault::Error) memory->failAt = at;
                if (fault == Fault::FullDisk) memory->fullFrom = at;
                if (fault == Fault::Kill) memory->killAt = at;
                Outcome o = run();
                ++runs;
                if (fault != Fault::Kill) {
                    EXPECT_EQ(memory->openHandles(), 0u) << "a handle left open";
                    const std::string reason = std::strerror(fault == Fault::Error ? memory->failError : ENOSPC);
                    if (o.failed) {
                        ++reported;
                        EXPECT_FALSE(o.messages.empty()) << "a failure without a message";
                    }
                    for (const std::string& m : o.messages) {
                        EXPECT_TRUE(m.find("/t/") != std::string::npos || m.find("T:\\") != std::string::npos)
                            << "the message names no file: " << m;
                        EXPECT_NE(m.find(reason), std::string::npos) << "the message gives no reason: " << m;
                    }
                }
                nextRun(fault == Fault::Kill);
                const Files now = memory->filesUnder("/t");
                if (fault != Fault::Kill && !o.failed) {
                    EXPECT_EQ(now, cleanFiles) << "no failure was reported, yet the files differ from a clean run";
                }
                for (const auto& [path, bytes] : now) {
                    const std::string base = fs::path(path).filename().string();
                    EXPECT_FALSE(isHiddenName(base)) << path << " is left";
                    EXPECT_TRUE(before.count(path) || cleanFiles.count(path)) << path << " is made by no run";
                }
                for (const auto& [path, bytes] : before) {
                    if (path == "d/DESCRIPT.ION" || path.starts_with("q/VEHQH")) continue;
                    EXPECT_TRUE(!now.count(path) || now.at(path) == bytes || cleanFiles.count(path))
                        << path << " is neither old nor new";
                }
                check(before, cleanFiles, now);
                // A clean rerun from what the fault left.
                const Files left = now;
                Outcome again = run();
                EXPECT_FALSE(again.failed) << (again.messages.empty() ? "" : again.messages.front());
                EXPECT_EQ(linesInAnyOrder(memory->filesUnder("/t")), linesInAnyOrder(rerun(left, cleanFiles)))
                    << "the rerun differs from a clean run";
                if (HasFailure()) return;
            }
        }
        std::printf("[ faults   ] %s: %zu calls, %zu runs, %zu failures reported\n", name.c_str(), calls, runs,
                    reported);
    }

    // Each file old or new, and each design of `names` saved whole or not
    // at all: its design file, its profile and both description lines.
    static void checkDesigns(const std::vector<std::string>& names, const Files& before, const Files& clean,
                             const Files& now) {
        for (const auto& [path, bytes] : now) {
            if (path == "d/DESCRIPT.ION") continue;
            EXPECT_TRUE((before.count(path) && before.at(path) == bytes) || clean.at(path) == bytes)
                << path << " is neither old nor new";
        }
        for (const std::string& d : names) {
            const bool saved = now.count("d/" + d + ".VHP") > 0;
            if (saved) {
                EXPECT_EQ(now.at("d/" + d + ".VHP"), clean.at("d/" + d + ".VHP"));
            }
            EXPECT_EQ(now.at("d/" + d + ".VHD"), (saved ? clean : before).at("d/" + d + ".VHD"))
                << d << ": the design file does not go with its profile";
            for (const char* ext : {".VHD", ".VHP"})
                EXPECT_EQ(descriptionOf(now, d + ext), descriptionOf(saved ? clean : before, d + ext))
                    << d << ext << ": the description line does not go with the files";
        }
        for (const std::string& line : linesOf(fileOr(now, "d/DESCRIPT.ION")))
            EXPECT_TRUE(fileOr(clean, "d/DESCRIPT.ION").find(line) != std::string::npos ||
                        fileOr(before, "d/DESCRIPT.ION").find(line) != std::string::npos)
                << "a description line of no run: " << line;
    }
};

Files same(const Files&, const Files& clean) { return clean; }

TEST_F(FaultTable, ASaveIsOneUnitAcrossAnyFault) {
    runTable(
        "save", {}, [this] { return save(); },
        [](const Files& before, const Files& clean, const Files& now) {
            checkDesigns({"KESTREL"}, before, clean, now);
            EXPECT_EQ(fileOr(now, "d/DESCRIPT.ION"),
                      fileOr(now.count("d/KESTREL.VHP") ? clean : before, "d/DESCRIPT.ION"));
        },
        same);
}

TEST_F(FaultTable, EachDesignOfABatchIsOneUnitAcrossAnyFault) {
    runTable(
        "batch", {}, [this] { return batch(false); },
        [](const Files& before, const Files& clean, const Files& now) { checkDesigns(designs, before, clean, now); },
        same);
}

// In a feeder run a design's unit is its design file, its context in the
// feeder file, its index entry and its description lines.
TEST_F(FaultTable, EachDesignOfAFeederRunIsOneUnitAcrossAnyFault) {
    auto contexts = [](const std::string& feeder) {
        std::vector<std::string> blocks;
        for (const std::string& line : linesOf(feeder)) {
            if (line.rfind(".context ", 0) == 0) blocks.emplace_back();
            if (!blocks.empty()) blocks.back() += line + "\n";
        }
        return blocks;
    };
    runTable(
        "feeder", {}, [this] { return batch(true); },
        [&](const Files& before, const Files& clean, const Files& now) {
            const std::vector<std::string> cleanContexts = contexts(clean.at("q/VEHQH.TXT"));
            ASSERT_EQ(cleanContexts.size(), designs.size());
            const std::string feeder = fileOr(now, "q/VEHQH.TXT");
            std::string indexes;
            for (const char* index : {"q/VEHINDV.TXT", "q/VEHINDA.TXT", "q/VEHINDH.TXT"})
                indexes += fileOr(now, index);
            for (std::size_t i = 0; i < designs.size(); ++i) {
                const std::string& d = designs[i];
                const std::string& context = cleanContexts[i];
                const bool saved = feeder.find(context) != std::string::npos;
                EXPECT_EQ(now.at("d/" + d + ".VHD"), (saved ? clean : before).at("d/" + d + ".VHD"))
                    << d << ": the design file does not go with its feeder context";
                EXPECT_EQ(descriptionOf(now, d + ".VHD"), descriptionOf(saved ? clean : before, d + ".VHD"));
                const std::string name = context.substr(9, context.find('\n') - 9);
                if (!saved) {
                    EXPECT_EQ(indexes.find(linkLine(name, name)), std::string::npos)
                        << d << ": an index entry without its design";
                }
            }
            // The feeder file holds whole contexts only.
            std::string rest = feeder == "(none)" ? "" : feeder;
            for (const std::string& context : cleanContexts)
                if (auto at = rest.find(context); at != std::string::npos) rest.erase(at, context.size());
            EXPECT_EQ(rest, "") << "the feeder file holds more than whole contexts";
        },
        // A rerun appends every context again after those already there.
        [](const Files& left, const Files& clean) {
            Files expected = clean;
            if (left.count("q/VEHQH.TXT")) expected["q/VEHQH.TXT"] = left.at("q/VEHQH.TXT") + clean.at("q/VEHQH.TXT");
            return expected;
        });
}

TEST_F(FaultTable, EachLibraryPageIsWholeAcrossAnyFault) {
    freshDisk();
    ASSERT_FALSE(batch(true).failed);
    Files root;
    for (const auto& [path, bytes] : memory->filesUnder("/t/q")) root["q/" + path] = bytes;
    runTable(
        "library", root, [this] { return library(); },
        [](const Files& before, const Files& clean, const Files& now) {
            for (const auto& [path, bytes] : now) {
                if (!path.starts_with("site/")) continue;
                EXPECT_EQ(bytes, clean.at(path)) << path << " is not whole";
            }
            for (const auto& [path, bytes] : before) EXPECT_EQ(now.at(path), bytes) << path << " changed";
        },
        same);
}

}  // namespace
}  // namespace pd
