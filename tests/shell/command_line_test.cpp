#include <gtest/gtest.h>

#include "shell/command_line.h"

namespace pd {
namespace {

TEST(CommandLineTest, AcceptedForms) {
    EXPECT_EQ(parseCommandLine({}).kind, CommandKind::Interactive);
    CommandLine f = parseCommandLine({"state.json"});
    EXPECT_EQ(f.kind, CommandKind::Interactive);
    EXPECT_EQ(f.handoverFile, "state.json");
    CommandLine c = parseCommandLine({"calc", "--state", "s.json", "TANK.VHD"});
    EXPECT_EQ(c.kind, CommandKind::Calc);
    EXPECT_EQ(c.stateFile, "s.json");
    EXPECT_EQ(c.operands, std::vector<std::string>{"TANK.VHD"});
    CommandLine r = parseCommandLine({"resave", "--feeder", "QH", "a", "b"});
    EXPECT_EQ(r.kind, CommandKind::Resave);
    EXPECT_EQ(r.feederRoot, "QH");
    EXPECT_EQ(r.operands, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(parseCommandLine({"profile", "--", "-odd.vhd"}).operands, std::vector<std::string>{"-odd.vhd"});
    EXPECT_EQ(parseCommandLine({"--help"}).kind, CommandKind::Help);
    EXPECT_EQ(parseCommandLine({"--version"}).kind, CommandKind::Version);
}

TEST(CommandLineTest, RefusedForms) {
    const std::vector<std::vector<std::string>> wrong = {
        {"calc"}, {"calc", "a", "b"}, {"profile", "--state"}, {"calc", "--feeder", "r", "a"},
        {"resave"}, {"resave", "--state", "a", "--state", "b", "d"}, {"--bogus"}, {"a", "b"},
        {"calc", "--x", "a"}, {"--help", "x"},
    };
    for (const auto& args : wrong) {
        EXPECT_THROW(parseCommandLine(args), UsageError) << (args.empty() ? "" : args[0]);
    }
}

TEST(CommandLineTest, LibraryForms) {
    CommandLine l = parseCommandLine({"library", "QH", "site"});
    EXPECT_EQ(l.kind, CommandKind::Library);
    EXPECT_EQ(l.operands, (std::vector<std::string>{"QH", "site"}));
    EXPECT_EQ(parseCommandLine({"library", "--", "-qh", "site"}).operands, (std::vector<std::string>{"-qh", "site"}));
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"library"}, {"library", "QH"}, {"library", "a", "b", "c"}, {"library", "--state", "s", "a", "b"}})
        EXPECT_THROW(parseCommandLine(args), UsageError) << args.size();
}

}  // namespace
}  // namespace pd
