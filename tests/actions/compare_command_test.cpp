// postdesign compare in process: the figures are the ones `calc` gives for
// the same file, the columns line up, and a file that cannot be read is
// named while the others are still compared.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "actions/calc_command.h"
#include "actions/compare_command.h"
#include "files/file_fixture.h"

namespace pd::test {
namespace {

// Runs compareCommand in process on three example designs and checks its JSON figures, its text
// table and its handling of files it cannot read. The expected figures are not written down here:
// calcCommand is run on the same file and its printed state is the reference. The fixture's order
// matters, since the first design is the one the others are measured against and the tests pick
// designs by index.
const std::filesystem::path examplesDirectory = std::filesystem::path(PD_SOURCE_DIR) / "examples";

struct CompareRun {
    int status;
    std::string out;
    std::string err;
};

CompareRun compare(bool json, const std::vector<std::string>& designs) {
    std::ostringstream out, err;
    int status = compareCommand(std::nullopt, json, designs, out, err);
    return {status, out.str(), err.str()};
}

// ASSERT macros work only in functions returning void, so a failed calc is recorded with EXPECT
// and parsing goes on. The JSON is kept as printed rather than turned into a DesignState, so
// figures are compared as both commands print them.
nlohmann::json calcState(const std::string& design) {
    std::ostringstream out, err;
    EXPECT_EQ(calcCommand(std::nullopt, design, out, err), 0) << err.str();
    return nlohmann::json::parse(out.str());
}

// Index 0 is KESTREL, the base of the differences; 1 is OSPREY, the helicopter over its lift; 2 is
// RANGER, the ground vehicle. Each test gets a new fixture, so the list starts empty and the files
// are fresh.
class CompareCommand : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* file : {"KESTREL.VHD", "OSPREY.VHD", "RANGER.VHD"}) {
            std::filesystem::copy_file(examplesDirectory / file, drive.path(file));
            designs.push_back(drive.path(file).string());
        }
    }
    TempDrive drive;
    std::vector<std::string> designs;
};

TEST_F(CompareCommand, FiguresAreTheOnesCalcGives) {
    CompareRun run = compare(true, designs);
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json all = nlohmann::json::parse(run.out);
    ASSERT_EQ(all.size(), 3u);
    for (std::size_t i = 0; i < designs.size(); ++i) {
        const nlohmann::json state = calcState(designs[i]);
        const nlohmann::json& d = all[i];
        SCOPED_TRACE(designs[i]);
        EXPECT_EQ(d["file"], designs[i]);
        const int kind = state["designTable"][22]["p1"];
        EXPECT_EQ(d["kind"], kind);
        EXPECT_EQ(d["techLevel"], state["techLevel"]);
        EXPECT_EQ(d["usedKL"], state["totalKL"]);
        EXPECT_EQ(d["capacityKL"], state["hullCapacity"]);
        EXPECT_EQ(d["loadedTons"], state["totalTons"]);
        // A default json value is null: for a ground vehicle compare must give no lift at all,
        // whatever calc's liftTons holds.
        EXPECT_EQ(d["liftTons"], kind == 1 ? nlohmann::json() : state["liftTons"]);
        EXPECT_EQ(d["powerUsedMW"], state["totalMW"]);
        EXPECT_EQ(d["powerOutputMW"], state["powerOutput"]);
        EXPECT_EQ(d["cost"], state["totalCost"]);
        EXPECT_EQ(d["maxSpeed"], state["designTable"][7]["p3"]);
        EXPECT_EQ(d["agility"], state["designTable"][9]["p3"]);
        EXPECT_EQ(d["defenceDM"], state["designTable"][9]["p2"]);
        // Ground vehicles and craft keep their crew in separate tables; the figure compared is the
        // first entry of the one that fits the kind.
        const auto& crew = kind == 1 ? state["groundCrew"] : state["craftCrew"];
        EXPECT_EQ(d["crew"], crew[0][0]);
        // The difference of the two singles, computed in double and rounded once.
        const double cost = d["cost"].get<float>(), firstCost = all[0]["cost"].get<float>();
        // For the first design this is 0, as it is subtracted from itself.
        EXPECT_EQ(d["difference"]["cost"].get<float>(), static_cast<float>(cost - firstCost));
    }
    // The helicopter is over its lift; the others keep their limits.
    EXPECT_EQ(all[0]["valid"], true);
    EXPECT_EQ(all[1]["valid"], false);
    // Being over a limit and being settled are separate results: OSPREY fails the first and still
    // passes the second.
    EXPECT_EQ(all[1]["settled"], true);
    EXPECT_EQ(all[2]["liftTons"], nullptr);
    // With no lift on one side there is nothing to subtract, so the difference is null too, not a
    // number.
    EXPECT_EQ(all[2]["difference"]["liftTons"], nullptr);
}

TEST_F(CompareCommand, ColumnsLineUpWithinEightyColumns) {
    // The long temporary paths are broken over lines of their column.
    CompareRun run = compare(false, designs);
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::vector<std::size_t> columns;  // where the second and third design start
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 80u) << line;
        if (line.starts_with("Kind")) {
            // The two kind names mark where the second and third columns begin, so the Kind line
            // has to come before the cost line that uses these positions.
            columns = {line.find("Helicopter"), line.find("Ground vehicle")};
        } else if (line.starts_with("Cost (Cr)")) {
            ASSERT_EQ(columns.size(), 2u);
            // The helicopter's cost and its difference stand where its kind stands.
            static const std::regex figureThenDifference("[0-9][0-9,]* \\([+-][0-9][0-9,]*\\).*");
            // The whole rest of the line must match from the column's first character: "1,234
            // (+56)" passes, while the same text one space further right fails. The closing .*
            // takes in the third column.
            EXPECT_TRUE(std::regex_match(line.substr(columns[0]), figureThenDifference)) << line;
            // The third design has to cost more than the first for its difference to carry a plus.
            EXPECT_NE(line.find(" (+", columns[1]), std::string::npos) << line;
        } else if (line.starts_with("Lift (tons)")) {
            EXPECT_TRUE(line.ends_with(" -")) << "a ground vehicle has no lift: " << line;
        }
    }
    // Without a Kind line the loop could pass with its column checks never run; this catches that.
    EXPECT_EQ(columns.size(), 2u) << run.out;
}

TEST_F(CompareCommand, AnUnreadableFileIsNamedAndTheOthersCompared) {
    std::filesystem::copy_file(std::filesystem::path(PD_SOURCE_DIR) / "tests/data/damaged/TLTEXT.VHD",
                               drive.path("TLTEXT.VHD"));
    // The damaged file stands between two good ones, so the run has to go on after the failure to
    // reach the last.
    CompareRun run = compare(true, {designs[0], drive.path("TLTEXT.VHD").string(), designs[2]});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("TLTEXT.VHD line 2"), std::string::npos) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out).size(), 2u);
    // When no design can be read, the text form prints nothing, not even the row names.
    CompareRun none = compare(false, {drive.path("NOSUCH.VHD").string()});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "");
}

}  // namespace
}  // namespace pd::test
