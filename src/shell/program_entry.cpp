/*
 * Takes postdesign from its arguments to its exit status: postdesignMain sends each command to its
 * function, and the interactive run passes the design through a hand-over file. That run reads the
 * state from the file, shows the menu on it, and after RETURN starts the main program with the
 * block the menu wrote back. Without a named file, or with a state whose suiteVersion is 0, the
 * menu is skipped and an empty state goes to the main program instead.
 */
#include "shell/program_entry.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <unistd.h>

#include "actions/batch_run.h"
#include "actions/calc_command.h"
#include "actions/check_command.h"
#include "actions/compare_command.h"
#include "actions/command_design.h"
#include "actions/library_command.h"
#include "platform/dosfs.h"
#include "actions/profile_command.h"
#include "shell/command_line.h"
#include "handover/handover.h"
#include "shell/menu.h"
#include "shell/program_start.h"
#include "standutl/file_selector.h"

namespace pd {

namespace {

const char* const mainProgram = "KORVANTE";

// Starts the main program with the block in `handoverPath`; returns only when
// it cannot be started (status 127, the block stays in its file).
int startMainProgram(const std::string& handoverPath) { return startInPlace("postdesign", mainProgram, handoverPath); }

// Nothing was handed over: the empty state goes to the main program.
int handEmptyStateOver(const std::string& handoverPath) {
    if (!writeNewHandoverFile("postdesign", handoverPath, createEmptyState())) return 1;
    return startMainProgram(handoverPath);
}

int runInteractive(const CommandLine& cl) {
    // defaultHandoverPath can raise an exception. It is not caught here but travels up to
    // runGuarded, which reports it and gives status 1.
    std::string handoverPath = cl.handoverFile ? *cl.handoverFile : defaultHandoverPath();
    if (!cl.handoverFile) return handEmptyStateOver(handoverPath);
    DesignState state;
    try {
        // A file that cannot be read ends the run here, before handEmptyStateOver could write an
        // empty state over it.
        state = readHandoverFile(handoverPath);
    } catch (const HandoverError& e) {
        std::cerr << "postdesign: " << e.what() << "\n";
        return 1;
    }
    if (state.suiteVersion == 0) return handEmptyStateOver(handoverPath);
    const std::optional<int> ended = runScreens(
        "postdesign",
        [&] {
            // The block is written while the menu still runs, so that a
            // failure is told there and the design is not lost.
            runPostDesignMenu(state, [&](const DesignState& s) { writeHandoverFile(handoverPath, s); });
        },
        [&state] { return state.designChanged == 0; });
    // A status means that Q or a failure ended the screens, so the main program is not started.
    // After RETURN there is none, and the file already holds the block.
    if (ended) return *ended;
    return startMainProgram(handoverPath);
}

// postdesign resave: the batch run with no screen and no pauses.
int resaveCommand(const CommandLine& cl) {
    std::optional<DesignState> state = commandState(cl.stateFile, std::cerr);
    if (!state) return 1;
    // Stays empty when no feeder root was given on the command line.
    std::string root;
    if (cl.feederRoot) {
        std::optional<std::string> dos = commandDosPath(*cl.feederRoot, std::cerr);
        if (!dos) return 1;
        root = *dos;
    }
    // Progress only on a terminal, so that pipes and logs stay clean.
    ResaveProgress progress{isatty(STDERR_FILENO) ? &std::cerr : nullptr, isatty(STDOUT_FILENO) != 0};
    return resaveDirectories(*state, cl.operands, root, std::cout, std::cerr, progress);
}

}  // namespace

std::string defaultHandoverPath() {
    namespace fs = std::filesystem;
    fs::path base;
    // A variable that is set but empty counts as unset, so an empty XDG_STATE_HOME falls through
    // to HOME.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".local" / "state";
    } else {
        std::error_code ec;
        base = fs::temp_directory_path(ec);
        if (ec)
            throw std::runtime_error("no directory for the hand-over file: set XDG_STATE_HOME or HOME (" +
                                     ec.message() + ")");
    }
    return (base / "postdesign" / "handover.json").string();
}

bool writeNewHandoverFile(const std::string& program, const std::string& path, const DesignState& state) {
    try {
        std::filesystem::path parent = std::filesystem::path(path).parent_path();
        // A bare name such as handover.json has an empty parent path, and then there is no
        // directory to make.
        if (!parent.empty()) std::filesystem::create_directories(parent);
        writeHandoverFile(path, state);
    } catch (const std::exception& e) {
        std::cerr << program << ": " << e.what() << "\n";
        return false;
    }
    return true;
}

int postdesignMain(const std::vector<std::string>& args) {
    CommandLine cl;
    try {
        cl = parseCommandLine(args);
    } catch (const UsageError& e) {
        std::cerr << usageErrorText("postdesign", e);
        return 2;
    }
    // Comes after parsing, so a usage error returns before the drives are set up, and before the
    // switch, so each command finds them configured.
    configureDrives();
    switch (cl.kind) {
        case CommandKind::Help:
            std::cout << (cl.helpCommand.empty() ? helpText() : commandHelpText(cl.helpCommand));
            return 0;
        case CommandKind::Version: std::cout << "postdesign " << PD_VERSION << "\n"; return 0;
        // Relies on parseCommandLine to supply at least one operand here and for profile, and two
        // for library.
        case CommandKind::Calc: return calcCommand(cl.stateFile, cl.operands[0], std::cout, std::cerr);
        case CommandKind::Profile: return profileCommand(cl.stateFile, cl.operands[0], std::cout, std::cerr);
        case CommandKind::Resave: return resaveCommand(cl);
        case CommandKind::Check: return checkCommand(cl.stateFile, cl.json, cl.operands, std::cout, std::cerr);
        case CommandKind::Compare: return compareCommand(cl.stateFile, cl.json, cl.operands, std::cout, std::cerr);
        case CommandKind::Interactive: return runInteractive(cl);
        case CommandKind::Library:
            // The first two operands go by position and the rest as a list: four operands give a
            // list of two.
            return libraryCommand(cl.operands[0], cl.operands[1], std::cout, std::cerr,
                                  {cl.operands.begin() + 2, cl.operands.end()});
    }
    return 2;
}

}  // namespace pd
