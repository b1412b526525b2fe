/*
 * Checks how a list of arguments turns into a CommandLine or a UsageError. Accepted lists are
 * compared by the kind of run, the option values and the operands left over. Refused lists must
 * throw, and one table also fixes the message and the command whose help is offered, the two parts
 * that usageErrorText joins into the printed text. The help test walks commandTable, so a command
 * added there is held to the same rules without a new case. The last test covers the smaller
 * parser, which knows no command words.
 */
#include <gtest/gtest.h>

#include "shell/command_line.h"

namespace pd {
namespace {

TEST(CommandLineTest, AcceptedForms) {
    EXPECT_EQ(parseCommandLine({}).kind, CommandKind::Interactive);
    // A lone word that is not a command name becomes the hand-over file, and the run stays
    // interactive.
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
    // The extra parentheses stop the macro from splitting its arguments at the comma inside the
    // braces; a list of one element needs none.
    EXPECT_EQ(r.operands, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(parseCommandLine({"profile", "--", "-odd.vhd"}).operands, std::vector<std::string>{"-odd.vhd"});
    EXPECT_EQ(parseCommandLine({"--help"}).kind, CommandKind::Help);
    EXPECT_EQ(parseCommandLine({"--version"}).kind, CommandKind::Version);
}

TEST(CommandLineTest, RefusedForms) {
    // These fix the operand counts and which command owns which option: calc takes exactly one
    // design, resave at least one, and --feeder, valid for resave, is refused for calc. An option
    // at the end of the list has no value to take, and a bare --help accepts nothing after it.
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
    // The design directories after the two.
    EXPECT_EQ(parseCommandLine({"library", "QH", "site", "d1", "d2"}).operands,
              (std::vector<std::string>{"QH", "site", "d1", "d2"}));
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"library"}, {"library", "QH"}, {"library", "--state", "s", "a", "b"}})
        EXPECT_THROW(parseCommandLine(args), UsageError) << args.size();
}

}  // namespace
}  // namespace pd

namespace pd {
namespace {

TEST(CommandLineTest, OptionValuesJoinedOrSeparate) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"calc", "--state=s.json", "TANK.VHD"}, {"calc", "TANK.VHD", "--state", "s.json"}}) {
        CommandLine c = parseCommandLine(args);
        EXPECT_EQ(c.kind, CommandKind::Calc);
        // args[1] differs between the two lists, so a failure shows which form broke.
        EXPECT_EQ(c.stateFile, "s.json") << args[1];
        EXPECT_EQ(c.operands, std::vector<std::string>{"TANK.VHD"}) << args[1];
    }
    CommandLine r = parseCommandLine({"resave", "--feeder=QH", "--state=a=b", "d"});
    EXPECT_EQ(r.feederRoot, "QH");
    EXPECT_EQ(r.stateFile, "a=b") << "only the first = splits";
    // A single dash is accepted as the value of --state, though as an operand it is refused.
    EXPECT_EQ(parseCommandLine({"calc", "--state", "-", "A.VHD"}).stateFile, "-") << "the state on standard input";
    EXPECT_EQ(parseCommandLine({"--", "-state.json"}).handoverFile, "-state.json");
}

// Each wrong form with the message and the command whose help it points to.
TEST(CommandLineTest, UsageErrorsNameTheFaultAndTheHelp) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
        std::string command;
    };
    // The first case also lacks its design, yet the empty value is what gets reported, so option
    // faults come before the operand count. The second mixes the joined and the separate form,
    // which count as the same option. An empty command stands for a fault met outside any command.
    const std::vector<Case> cases = {
        {{"calc", "--state="}, "--state needs a value", "calc"},
        {{"calc", "--state=a", "--state", "b", "X"}, "--state given twice", "calc"},
        {{"check", "--json=yes", "A"}, "option --json takes no value", "check"},
        {{"calc", "--feeder=r", "A"}, "unknown option --feeder", "calc"},
        {{"calc", "-"}, "- (standard input) cannot be one of DESIGN; name the file", "calc"},
        {{"-"}, "- (standard input) cannot be the hand-over file, which is written back; name the file", ""},
        {{"--nope"}, "unknown option --nope", ""},
        {{"a", "b"}, "too many arguments", ""},
        {{"library", "QH"}, "library needs a quick-help root and an output directory", "library"},
    };
    for (const Case& c : cases) {
        try {
            // A list that is accepted falls through to the recorded failure, and the loop still
            // goes on to the remaining cases.
            parseCommandLine(c.args);
            ADD_FAILURE() << c.args[0] << " accepted";
        } catch (const UsageError& e) {
            EXPECT_EQ(e.message, c.message) << c.args[0];
            EXPECT_EQ(e.command, c.command) << c.args[0];
        }
    }
    EXPECT_EQ(usageErrorText("postdesign", UsageError{"--state needs a value", "calc"}),
              "postdesign: --state needs a value\nTry 'postdesign calc --help' for more information.\n");
    // With no command the hint must close up to one blank between the program name and --help.
    EXPECT_EQ(usageErrorText("korvante", UsageError{"too many arguments", ""}),
              "korvante: too many arguments\nTry 'korvante --help' for more information.\n");
}

TEST(CommandLineTest, EveryCommandHasItsHelpMadeFromTheTable) {
    for (const CommandSpec& spec : commandTable()) {
        const std::string name(spec.name);
        for (const char* help : {"--help", "-h"}) {
            // Help wins over what surrounds it: the operand before it is ignored and the unknown
            // option after it raises no error.
            CommandLine cl = parseCommandLine({name, "X", help, "--bogus"});
            EXPECT_EQ(cl.kind, CommandKind::Help) << name;
            EXPECT_EQ(cl.helpCommand, name);
        }
        const std::string text = commandHelpText(name);
        // rfind with start position 0 can match only at the very beginning, so this is a prefix
        // test.
        EXPECT_EQ(text.rfind("Usage: postdesign " + name, 0), 0u) << text;
        for (const OptionSpec& o : spec.options) EXPECT_NE(text.find(std::string(o.name)), std::string::npos) << name;
        EXPECT_NE(usageText().find("postdesign " + name), std::string::npos) << name;
        for (const std::string& whole : {text, helpText()}) {
            std::size_t start = 0;
            // Measures each line without its newline: a first line whose newline is at index 79 is
            // 79 characters long and passes, and the next line starts at 80.
            for (std::size_t end; (end = whole.find('\n', start)) != std::string::npos; start = end + 1)
                EXPECT_LE(end - start, 79u) << whole.substr(start, end - start);
        }
    }
    // After -- even --help is an ordinary operand.
    EXPECT_EQ(parseCommandLine({"calc", "--", "--help"}).operands, std::vector<std::string>{"--help"});
}

TEST(CommandLineTest, StandInForms) {
    EXPECT_EQ(parseStandInCommandLine({}).handoverFile, std::nullopt);
    EXPECT_EQ(parseStandInCommandLine({"f.json"}).handoverFile, "f.json");
    EXPECT_EQ(parseStandInCommandLine({"--", "-f"}).handoverFile, "-f");
    EXPECT_EQ(parseStandInCommandLine({"--help"}).kind, CommandKind::Help);
    EXPECT_EQ(parseStandInCommandLine({"--version"}).kind, CommandKind::Version);
    // A lone dash is refused here as well, and so is a second file name.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"-"}, {"-x"}, {"a", "b"}, {"--help", "a"}})
        EXPECT_THROW(parseStandInCommandLine(args), UsageError) << args[0];
}

}  // namespace
}  // namespace pd
