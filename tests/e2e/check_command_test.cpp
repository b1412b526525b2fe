// postdesign check as a process over the sample designs and a damaged file:
// exit statuses, the text blocks, and JSON whose names and figures are the
// ones postdesign calc prints for the same designs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "run_program.h"

namespace pd {
namespace {

// Runs the built postdesign program as a child process and judges it by exit status, standard
// output and standard error. The text test pins literal output, so a change of layout shows there.
// The JSON test holds no figures of its own: it runs check once over the samples, then calc on
// each, and compares the two. Both tests pick samples by position, so the order of the shared list
// is part of the expectations.
const std::string sourceDir = PD_SOURCE_DIR;
const std::string postdesign = std::string(PD_BINARY_DIR) + "/postdesign";
// Position 1 is the one design over a limit; 0 and 2 are within theirs. The paths are relative, so
// each run must start in sourceDir, and they come back in the output exactly as given.
const std::vector<std::string> samples = {"examples/KESTREL.VHD", "examples/OSPREY.VHD", "examples/RANGER.VHD"};
const std::string damaged = "tests/data/damaged/CUTTABLE.VHD";

// A name of spaces alone gives npos, and npos + 1 wraps to 0, so the whole text is erased. In
// "Ranger  " the last other character is at 5 and the erase starts at 6.
std::string trimmedName(std::string name) {
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

// JSON numbers are parsed as doubles. Narrowing both sides to float lets two decimal texts of the
// same float compare equal even if they carry different numbers of digits.
float single(const nlohmann::json& v) { return v.get<float>(); }

TEST(CheckCommand, TextBlocksAndExitStatuses) {
    auto within = test::runChild(postdesign, {"check", samples[0], samples[2]}, {}, sourceDir);
    EXPECT_EQ(within.status, 0) << within.err;
    EXPECT_EQ(within.out,
              "examples/KESTREL.VHD\n  Kestrel light strike aircraft   ok\n"
              "examples/RANGER.VHD\n  Ranger scout car, \"Mk 2\"        ok\n");
    EXPECT_EQ(within.err, "");

    auto all = test::runChild(postdesign, {"check", samples[0], samples[1], samples[2]}, {}, sourceDir);
    EXPECT_EQ(all.status, 1) << all.err;
    // The amount over is used less available: 11.0 - 10.2 = 0.8. Only the start of the block is
    // matched, so further rows may follow.
    EXPECT_NE(all.out.find("examples/OSPREY.VHD\n  Osprey utility helicopter       not ok\n"
                           "  TONS  used    11.0  available    10.2  over     0.8\n"
                           "         row  1  Hull                      4.4   40.1%\n"),
              std::string::npos)
        << all.out;

    // A file that cannot be read is named and the run goes on with the next.
    auto broken = test::runChild(postdesign, {"check", damaged, samples[1], "examples/NOSUCH.VHD", samples[2]}, {},
                                 sourceDir);
    // OSPREY alone would make the status 1; an unreadable file outranks that with 2.
    EXPECT_EQ(broken.status, 2);
    EXPECT_NE(broken.err.find("CUTTABLE.VHD"), std::string::npos) << broken.err;
    EXPECT_NE(broken.err.find("NOSUCH.VHD"), std::string::npos) << broken.err;
    // OSPREY comes after the damaged file and RANGER after the missing one, so the two blocks show
    // that neither failure stopped the run.
    EXPECT_NE(broken.out.find("examples/OSPREY.VHD"), std::string::npos) << broken.out;
    EXPECT_NE(broken.out.find("examples/RANGER.VHD"), std::string::npos) << broken.out;
    EXPECT_EQ(broken.out.find("CUTTABLE"), std::string::npos) << broken.out;

    // No file at all, an unknown option, and a state file that does not exist. The argument counts
    // 1, 3 and 4 tell the cases apart in a failure message.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"check"}, {"check", "--bogus", samples[0]}, {"check", "--state", "/nonexistent/state.json", samples[0]}}) {
        auto wrong = test::runChild(postdesign, args, {}, sourceDir);
        EXPECT_EQ(wrong.status, 2) << args.size();
        EXPECT_EQ(wrong.out, "");
        EXPECT_FALSE(wrong.err.empty());
    }
    auto help = test::runChild(postdesign, {"--help"}, {}, sourceDir);
    EXPECT_NE(help.out.find("1 when any is not, 2 for a wrong"), std::string::npos) << help.out;
}

TEST(CheckCommand, JsonMatchesTheCalculatedState) {
    // The damaged file goes first: it must leave no entry in the report, or report[i] below would
    // no longer belong to samples[i].
    std::vector<std::string> args = {"check", "--json", damaged};
    args.insert(args.end(), samples.begin(), samples.end());
    auto r = test::runChild(postdesign, args, {}, sourceDir);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("CUTTABLE.VHD"), std::string::npos) << r.err;
    nlohmann::json report = nlohmann::json::parse(r.out);
    ASSERT_TRUE(report.is_array());
    ASSERT_EQ(report.size(), samples.size());

    int overLimits = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(samples[i]);
        auto calc = test::runChild(postdesign, {"calc", samples[i]}, {}, sourceDir);
        ASSERT_EQ(calc.status, 0) << calc.err;
        nlohmann::json state = nlohmann::json::parse(calc.out);
        const nlohmann::json& design = report[i];
        EXPECT_EQ(design["file"], samples[i]);
        EXPECT_EQ(design["name"], trimmedName(state["designName"]));
        EXPECT_EQ(design["valid"], state["designValid"] == 1);
        EXPECT_EQ(design["limits"].empty(), design["valid"].get<bool>());
        for (const nlohmann::json& limit : design["limits"]) {
            const std::string name = limit["name"];
            SCOPED_TRACE(name);
            // The limit's name selects the matching total, capacity and table column of the
            // calculated state. Any name other than KL and TONS is looked up as MW.
            const char* used = name == "KL" ? "totalKL" : name == "TONS" ? "totalTons" : "totalMW";
            const char* available = name == "KL" ? "hullCapacity" : name == "TONS" ? "liftTons" : "powerOutput";
            const char* column = name == "KL" ? "kl" : name == "TONS" ? "tons" : "mw";
            EXPECT_EQ(single(limit["used"]), single(state[used]));
            EXPECT_EQ(single(limit["available"]), single(state[available]));
            EXPECT_GT(single(limit["excess"]), 0.0f);
            // The sum starts with the amount not listed row by row, so that the contributors added
            // below must bring it to the used total.
            double sum = single(limit["others"]["amount"]);
            for (const nlohmann::json& c : limit["contributors"]) {
                // The reported row is used as an index into the design table as it stands, with no
                // offset.
                const nlohmann::json& row = state["designTable"][c["row"].get<std::size_t>()];
                EXPECT_EQ(single(c["amount"]), single(row[column])) << c.dump();
                sum += single(c["amount"]);
            }
            // The tolerance is relative, to absorb float rounding in the sum: for 11.0 used it is
            // about 0.00011.
            EXPECT_NEAR(sum, single(limit["used"]), single(limit["used"]) * 1e-5);
            ++overLimits;
        }
    }
    // The helicopter is too heavy for its rotors.
    EXPECT_EQ(overLimits, 1);
    EXPECT_EQ(report[1]["limits"][0]["name"], "TONS");
}

}  // namespace
}  // namespace pd
