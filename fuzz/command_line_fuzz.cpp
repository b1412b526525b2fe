// The command lines of both programs on any words (the input split at NUL
// bytes): each is taken or refused with a usage error of one line (a word's
// line end written as an escape) that names where the help is, and what is
// taken is what the words say.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_drive.h"
#include "shell/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(word);
            word.clear();
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    if (size > 0) args.push_back(word);
    try {
        const pd::CommandLine line = pd::parseCommandLine(args);
        if (line.kind == pd::CommandKind::Help && !line.helpCommand.empty() &&
            pd::commandHelpText(line.helpCommand).empty())
            pd::fuzz::fault("no help for the command " + line.helpCommand);
        for (const std::string& operand : line.operands) {
            bool given = false;
            for (const std::string& arg : args) given = given || arg == operand || arg.ends_with("=" + operand);
            if (!given) pd::fuzz::fault("an operand that no word gave: " + operand);
        }
    } catch (const pd::UsageError& e) {
        const std::string text = pd::usageErrorText("postdesign", e);
        if (e.message.empty()) pd::fuzz::fault("a usage error without a message");
        if (std::count(text.begin(), text.end(), '\n') != 2 || text.find('\r') != std::string::npos)
            pd::fuzz::fault("a usage error not of one line and the help's: " + text);
        if (text.find("--help") == std::string::npos) pd::fuzz::fault("a usage error that names no help: " + text);
    }
    try {
        pd::parseStandInCommandLine(args);
    } catch (const pd::UsageError& e) {
        if (e.message.empty()) pd::fuzz::fault("a stand-in usage error without a message");
    }
    return 0;
}
