// postdesign check in process: statuses, and every design judged from the
// starting state, whatever was checked before it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "actions/check_command.h"
#include "files/file_fixture.h"

namespace pd::test {
namespace {

const std::filesystem::path examplesDirectory = std::filesystem::path(PD_SOURCE_DIR) / "examples";

struct CheckRun {
    int status;
    std::string out;
    std::string err;
};

CheckRun check(bool json, const std::vector<std::string>& designs) {
    std::ostringstream out, err;
    int status = checkCommand(std::nullopt, json, designs, out, err);
    return {status, out.str(), err.str()};
}

// Any bytes of a file name give valid UTF-8 JSON: a byte that is no part of
// a UTF-8 character is shown as U+FFFD, the rest of the name as it is.
TEST(CheckCommandRun, JsonIsValidUtf8ForAnyFileName) {
    TempDrive drive;
    const std::vector<std::pair<std::string, std::string>> names = {
        {"bad\xff.VHD", "bad\xef\xbf\xbd.VHD"},
        {"cut\xc3.VHD", "cut\xef\xbf\xbd.VHD"},
        {"caf\xc3\xa9.VHD", "caf\xc3\xa9.VHD"},
        {"long\xc0\xaf.VHD", "long\xef\xbf\xbd\xef\xbf\xbd.VHD"},
        {"sur\xed\xa0\x80.VHD", "sur\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd.VHD"},
    };
    for (const auto& [name, shown] : names) {
        std::filesystem::copy_file(examplesDirectory / "RANGER.VHD", drive.path(name));
        CheckRun run = check(true, {drive.path(name).string()});
        EXPECT_EQ(run.status, checkAllWithinLimits) << run.err;
        nlohmann::json parsed;
        ASSERT_NO_THROW(parsed = nlohmann::json::parse(run.out)) << run.out;
        EXPECT_EQ(parsed[0]["file"].get<std::string>(), drive.path(shown).string());
    }
}

TEST(CheckCommandRun, EachDesignFromTheStartingState) {
    TempDrive drive;
    for (const char* file : {"RANGER.VHD", "OSPREY.VHD", "KESTREL.VHD"})
        std::filesystem::copy_file(examplesDirectory / file, drive.path(file));
    std::filesystem::copy_file(std::filesystem::path(PD_SOURCE_DIR) / "tests/data/damaged/TLTEXT.VHD",
                               drive.path("TLTEXT.VHD"));
    const std::string ranger = drive.path("RANGER.VHD").string();
    const std::string osprey = drive.path("OSPREY.VHD").string();
    const std::string kestrel = drive.path("KESTREL.VHD").string();

    CheckRun alone = check(true, {osprey});
    CheckRun after = check(true, {kestrel, ranger, osprey});
    EXPECT_EQ(alone.status, checkSomeOverLimits);
    EXPECT_EQ(after.status, checkSomeOverLimits);
    EXPECT_EQ(nlohmann::json::parse(after.out)[2], nlohmann::json::parse(alone.out)[0]);

    EXPECT_EQ(check(false, {ranger, kestrel}).status, checkAllWithinLimits);
    CheckRun damaged = check(false, {drive.path("TLTEXT.VHD").string(), ranger});
    EXPECT_EQ(damaged.status, checkTrouble);
    EXPECT_NE(damaged.err.find("TLTEXT.VHD line 2"), std::string::npos) << damaged.err;
    EXPECT_NE(damaged.out.find("Ranger scout car"), std::string::npos) << damaged.out;
    // Nothing could be read: an empty array, still JSON.
    CheckRun none = check(true, {drive.path("NOSUCH.VHD").string()});
    EXPECT_EQ(none.status, checkTrouble);
    EXPECT_EQ(none.out, "[]\n");
}

}  // namespace
}  // namespace pd::test
