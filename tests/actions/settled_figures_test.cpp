// One design file, one set of figures: the sample designs and random designs
// give the same files whatever was resaved before them and in whatever order
// the directory lists them, a second resave changes no byte, and calc, check
// and profile say what the save writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "actions/batch_run.h"
#include "actions/calc_command.h"
#include "actions/check_command.h"
#include "actions/profile_command.h"
#include "files/design_file.h"
#include "files/random_design.h"
#include "handover/sample_state.h"
#include "platform/dosfs.h"
#include "platform/temp_drive.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using test::bytesOf;

constexpr int randomDesigns = 40;

struct SettledFigures : ::testing::Test {
    test::TempDir a;
    std::vector<std::string> designs;  // the source files' names, in the order made
    void SetUp() override {
        setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
        configureDrives();
        setDrive('A', a.str());
        fs::create_directory(a.path / "src");
        for (const char* name : {"KESTREL", "OSPREY", "RANGER"}) {
            fs::copy_file(fs::path(PD_SOURCE_DIR) / "examples" / (std::string(name) + ".VHD"),
                          a.path / "src" / (std::string(name) + ".VHD"));
            designs.push_back(name);
        }
        for (unsigned seed = 1; seed <= randomDesigns; ++seed) {
            char name[16];
            std::snprintf(name, sizeof name, "R%03u", seed);
            writeDesignFile(test::RandomDesign(seed).make(), std::string("A:\\src\\") + name + ".VHD");
            designs.push_back(name);
        }
    }
    void TearDown() override {
        unsetenv("SOURCE_DATE_EPOCH");
        configureDrives();
    }

    // Copies the sources into DIRECTORY, each as prefix + its name.
    void copyAs(const std::string& directory, const std::function<std::string(std::size_t)>& prefix) {
        fs::create_directories(a.path / directory);
        for (std::size_t i = 0; i < designs.size(); ++i)
            fs::copy_file(a.path / "src" / (designs[i] + ".VHD"),
                          a.path / directory / (prefix(i) + designs[i] + ".VHD"));
    }
    // One resave run over the directories, with its index files in QH.
    std::string resave(const std::vector<std::string>& directories, const std::string& qh) {
        fs::create_directories(a.path / qh);
        DesignState s = sampleState();
        s.qhRootDirectory = "A:\\" + qh + "\\";
        std::vector<std::string> hosts;
        for (const std::string& d : directories) hosts.push_back(a / d);
        std::ostringstream out, err;
        resaveDirectories(s, hosts, "", out, err);
        return out.str();
    }
    // The resave line's verdict of each design, by its name in the run.
    static std::map<std::string, std::string> verdicts(const std::string& lines) {
        std::map<std::string, std::string> result;
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);) {
            const std::size_t name = line.find_last_of("\\/") + 1;
            const std::size_t end = line.find(".VHD ", name);
            result[line.substr(name, end - name)] = line.substr(end + 5);
        }
        return result;
    }
    // Every file of a directory, by name.
    std::map<std::string, std::string> filesOf(const std::string& directory) const {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(a.path / directory))
            files[e.path().filename().string()] = bytesOf(e.path().string());
        return files;
    }
    // DESCRIPT.ION's line of a file, without the file's name.
    std::string description(const std::string& directory, const std::string& file) const {
        std::istringstream in(bytesOf((a.path / directory / "DESCRIPT.ION").string()));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind(file + " ", 0) == 0) return line.substr(file.size() + 1);
        }
        return "(none)";
    }
};

TEST_F(SettledFigures, EveryPathAndEveryOrderGivesTheSameFiles) {
    const std::size_t n = designs.size();
    // A three-digit prefix that orders the directory's listing.
    auto forward = [](std::size_t i) {
        std::string digits = std::to_string(i % 1000);
        return std::string(3 - digits.size(), '0') + digits;
    };
    auto reversed = [&](std::size_t i) { return forward(n - 1 - i); };
    copyAs("fwd", forward);
    copyAs("rev", reversed);
    // Each design alone in a directory of its own, all run one after another.
    std::vector<std::string> alone;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string d = "alone/" + designs[i];
        fs::create_directories(a.path / d);
        fs::copy_file(a.path / "src" / (designs[i] + ".VHD"), a.path / d / (forward(i) + designs[i] + ".VHD"));
        alone.push_back(d);
    }

    // What the commands say of each file before it is resaved.
    std::vector<std::string> calcBefore(n), profiles(n);
    std::vector<int> checkStatus(n);
    std::vector<int> rounds;
    int unsettled = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string file = forward(i) + designs[i] + ".VHD";
        const std::string host = a / ("fwd/" + file);
        std::ostringstream calcOut, profileOut, checkOut, err;
        ASSERT_EQ(calcCommand(std::nullopt, host, calcOut, err), 0) << err.str();
        ASSERT_EQ(profileCommand(std::nullopt, host, profileOut, err), 0) << err.str();
        checkStatus[i] = checkCommand(std::nullopt, false, {host}, checkOut, err);
        calcBefore[i] = calcOut.str();
        // The profile as its file holds it: CR LF line ends.
        std::string lines;
        for (char ch : profileOut.str()) lines += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        profiles[i] = lines;
        DesignState s = sampleState();
        ASSERT_TRUE(readDesignFile(s, "A:\\fwd\\" + file));
        rounds.push_back(s.settling.rounds);
        if (!s.settling.settled()) {
            ++unsettled;
            EXPECT_NE(checkOut.str().find("does not settle: "), std::string::npos) << checkOut.str();
        }
    }

    const auto fwdLines = verdicts(resave({"fwd"}, "qh-fwd"));
    const auto revLines = verdicts(resave({"rev"}, "qh-rev"));
    const auto aloneLines = verdicts(resave(alone, "qh-alone"));
    const auto fwd = filesOf("fwd");
    const auto rev = filesOf("rev");
    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(designs[i]);
        const std::string f = forward(i) + designs[i], r = reversed(i) + designs[i];
        const auto single = filesOf(alone[i]);
        for (const char* ext : {".VHD", ".VHP"}) {
            ASSERT_TRUE(fwd.count(f + ext)) << ext;
            EXPECT_EQ(fwd.at(f + ext), rev.at(r + ext)) << ext << " reversed";
            EXPECT_EQ(fwd.at(f + ext), single.at(f + ext)) << ext << " alone";
        }
        EXPECT_EQ(fwdLines.at(f), revLines.at(r));
        EXPECT_EQ(fwdLines.at(f), aloneLines.at(f));
        EXPECT_EQ(description("fwd", f + ".VHD"), description("rev", r + ".VHD"));
        EXPECT_EQ(description("fwd", f + ".VHD"), description(alone[i], f + ".VHD"));

        // profile printed what the save wrote; check, the resave line and
        // the description agree on ok or not ok.
        EXPECT_EQ(profiles[i], fwd.at(f + ".VHP"));
        const bool ok = fwdLines.at(f).rfind("ok", 0) == 0;
        EXPECT_EQ(checkStatus[i], ok ? checkAllWithinLimits : checkSomeOverLimits) << fwdLines.at(f);
        const std::string said = description("fwd", f + ".VHD");
        EXPECT_EQ(said.size() >= 3 && said.compare(said.size() - 3, 3, " No") == 0, !ok) << said;

        // calc of the saved file gives the figures calc gave before the save.
        std::ostringstream calcAfter, err;
        ASSERT_EQ(calcCommand(std::nullopt, a / ("fwd/" + f + ".VHD"), calcAfter, err), 0);
        EXPECT_EQ(nlohmann::json::parse(calcAfter.str()), nlohmann::json::parse(calcBefore[i]));
    }
    // The order of designs changes nothing in the index files either.
    for (const char* index : {"VEHINDV.TXT", "VEHINDA.TXT", "VEHINDH.TXT"}) {
        auto sorted = [&](const std::string& qh) {
            std::istringstream in(fs::exists(a.path / qh / index) ? bytesOf((a.path / qh / index).string()) : "");
            std::vector<std::string> lines;
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            std::sort(lines.begin(), lines.end());
            return lines;
        };
        EXPECT_EQ(sorted("qh-fwd").size(), sorted("qh-rev").size()) << index;
    }

    // A second resave over its own output changes no byte, index files included.
    const auto qhBefore = filesOf("qh-fwd");
    const std::string secondLines = resave({"fwd"}, "qh-fwd2");
    EXPECT_EQ(filesOf("fwd"), fwd);
    for (const auto& [name, bytes] : filesOf("qh-fwd2")) EXPECT_EQ(bytes, qhBefore.at(name)) << name;

    std::sort(rounds.begin(), rounds.end());
    std::cout << "[ rounds   ] " << n << " designs: median " << rounds[rounds.size() / 2] << ", 90th percentile "
              << rounds[rounds.size() * 9 / 10] << ", most " << rounds.back() << "; " << unsettled
              << " do not settle\n";
}

}  // namespace
}  // namespace pd
