/*
 * Builds the callbacks through which a directory lock reports a wait and asks whether to give up.
 * The screen version writes on the prompt rows and polls signals and keys. The stream version
 * prints one line and sets no `stop` of its own.
 */
#include "actions/lock_waits.h"

#include "console/console.h"
#include "format/columns.h"
#include "platform/interruption.h"
#include "standutl/helpers.h"

namespace pd {

namespace {

constexpr char ctrlC = '\x03';

}  // namespace

std::string lockWaitMessage(const std::string& dosDirectory, const std::string& hostDirectory) {
    return "waiting for " + dosDirectory + " (" + hostDirectory + "): another program is writing there";
}

LockWait screenLockWait() {
    LockWait wait;
    wait.waiting = [](const std::string& dos, const std::string& host) {
        clearPromptLine();
        const std::vector<std::string> rows = promptRowLines(lockWaitMessage(dos, host), "  Ctrl-C ends the wait");
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // A second line (r = 1) lands on row 24, which `over` blanks separately.
            locate(23 + static_cast<int>(r), 1);
            printText(rows[r], Ending::None);
        }
        presentScreen();
    };
    // Ctrl-C comes as a key, or as SIGINT where the terminal makes one of it.
    wait.stop = [] {
        if (interruptingSignal() != 0) return true;
        // Keys typed ahead of Ctrl-C are read and dropped, so they cannot hide it.
        for (std::string key = readKey(); !key.empty(); key = readKey())
            if (key == std::string(1, ctrlC)) return true;
        return false;
    };
    wait.over = [] {
        locate(24, 1);
        printText(std::string(screenColumns - 1, ' '), Ending::None);
        clearPromptLine();
        presentScreen();
    };
    return wait;
}

LockWait streamLockWait(std::ostream& err, std::function<void()> beforeLine) {
    LockWait wait;
    // `err` is captured by reference and must outlive the returned wait.
    wait.waiting = [&err, beforeLine](const std::string& dos, const std::string& host) {
        if (beforeLine) beforeLine();
        err << "postdesign: " << lockWaitMessage(dos, host) << "\n" << std::flush;
    };
    return wait;
}

}  // namespace pd
