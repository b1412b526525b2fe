/*
 * Passes argument lists for the check and compare commands to parseCommandLine and examines the
 * kind, options and operands that come back. Forms that break the rules must throw UsageError, and
 * the usage text must contain the synopsis of both commands.
 */
#include <gtest/gtest.h>

#include "shell/command_line.h"

namespace pd {
namespace {

TEST(CheckCommandLine, AcceptedAndRefusedForms) {
    CommandLine c = parseCommandLine({"check", "--json", "--state", "s.json", "A.VHD", "B.VHD"});
    EXPECT_EQ(c.kind, CommandKind::Check);
    EXPECT_TRUE(c.json);
    EXPECT_EQ(c.stateFile, "s.json");
    EXPECT_EQ(c.operands, (std::vector<std::string>{"A.VHD", "B.VHD"}));
    // "--" ends the options and is itself dropped, so the "--json" after it is an operand and
    // leaves the flag unset.
    CommandLine plain = parseCommandLine({"check", "A.VHD", "--", "--json"});
    EXPECT_FALSE(plain.json);
    EXPECT_EQ(plain.operands, (std::vector<std::string>{"A.VHD", "--json"}));

    // Refused are a missing design, with or without an option, "--state" without its value, an
    // option that check does not take, and "--json" given to calc or resave.
    const std::vector<std::vector<std::string>> wrong = {
        {"check"}, {"check", "--json"}, {"check", "--feeder", "r", "A.VHD"}, {"check", "--state"},
        {"calc", "--json", "A.VHD"}, {"resave", "--json", "d"},
    };
    for (const auto& args : wrong) EXPECT_THROW(parseCommandLine(args), UsageError) << args.size();
    EXPECT_NE(usageText().find("check [--state FILE] [--json] DESIGN..."), std::string::npos);
}

TEST(CompareCommandLine, TakesTheFormsOfCheck) {
    CommandLine c = parseCommandLine({"compare", "--json", "--state", "s.json", "A.VHD", "B.VHD"});
    EXPECT_EQ(c.kind, CommandKind::Compare);
    EXPECT_TRUE(c.json);
    EXPECT_EQ(c.stateFile, "s.json");
    EXPECT_EQ(c.operands, (std::vector<std::string>{"A.VHD", "B.VHD"}));
    for (const auto& args : std::vector<std::vector<std::string>>{{"compare"}, {"compare", "--feeder", "r", "A.VHD"}})
        EXPECT_THROW(parseCommandLine(args), UsageError);
    EXPECT_NE(usageText().find("compare [--state FILE] [--json] DESIGN..."), std::string::npos);
}

}  // namespace
}  // namespace pd
