// The command line of postdesign.
#pragma once

#include <optional>
#include <string>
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
};

struct UsageError {
    std::string message;
};

// Throws UsageError for a wrong command line.
CommandLine parseCommandLine(const std::vector<std::string>& args);
// The commands, as a wrong command line shows them.
std::string usageText();
// --help: the commands, the settings, the exit statuses and the keys.
std::string helpText();

}  // namespace pd
