// The command line of postdesign and of the korvante stand-in: one table of
// commands (name, options, operands, help) from which the parser, --help,
// CMD --help and the usage lines are made.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

enum class CommandKind { Interactive, Calc, Profile, Resave, Help, Version, Check, Compare, Library };

struct CommandLine {
    CommandKind kind = CommandKind::Interactive;
    std::optional<std::string> handoverFile;  // postdesign FILE
    std::optional<std::string> stateFile;     // --state FILE
    std::optional<std::string> feederRoot;    // --feeder ROOT
    std::vector<std::string> operands;        // DESIGN, or the DIRs, or ROOT and OUTDIR
    bool json = false;                        // check --json, compare --json
    // Help: the command whose help is asked for ("" for the whole program).
    std::string helpCommand;
};

// One option of a command: `--name VALUE` or `--name=VALUE`, or a flag
// (no value) that is given or not.
struct OptionSpec {
    std::string_view name;   // "--state"
    std::string_view value;  // "FILE"; empty for a flag
    std::string_view help;
    std::optional<std::string> CommandLine::*text = nullptr;  // where a value goes
    bool CommandLine::*flag = nullptr;                        // where a flag goes
};

struct CommandSpec {
    std::string_view name;  // "calc"
    CommandKind kind;
    std::vector<OptionSpec> options;
    std::string_view operands;  // "DESIGN", "DIR...", "ROOT OUTDIR"
    std::size_t leastOperands = 0;
    std::optional<std::size_t> mostOperands;  // none: any number
    std::string_view missing;  // what a command line without enough operands lacks
    std::string_view summary;  // the usage's text, wrapped at 52 columns by "\n"
    std::string_view help;     // more for CMD --help, lines of at most 79 columns
};

// The commands of postdesign, in the order the help lists them.
const std::vector<CommandSpec>& commandTable();

// A wrong command line: the one-line message and the command it concerns
// ("" for the program), whose --help the user is pointed to.
struct UsageError {
    std::string message;
    std::string command;
};

// Throws UsageError for a wrong command line.
CommandLine parseCommandLine(const std::vector<std::string>& args);
// The commands, as --help lists them.
std::string usageText();
// --help: the commands, the settings, the exit statuses and the keys.
std::string helpText();
// CMD --help: the command's usage line, what it does, its options.
std::string commandHelpText(std::string_view command);
// The two lines of a usage error on standard error ("<program>: <message>",
// then where the help is).
std::string usageErrorText(std::string_view program, const UsageError& error);

// korvante [FILE] | --help | --version.
struct StandInCommandLine {
    CommandKind kind = CommandKind::Interactive;
    std::optional<std::string> handoverFile;
};
StandInCommandLine parseStandInCommandLine(const std::vector<std::string>& args);
std::string standInHelpText();

}  // namespace pd
