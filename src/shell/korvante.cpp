// The stand-in for the suite's main program: it owns the sample catalogues,
// hands a design state to postdesign and takes it back.
#include <filesystem>
#include <optional>
#include <iostream>

#include "handover/handover.h"
#include "shell/command_line.h"
#include "shell/program_entry.h"
#include "shell/program_start.h"
#include "handover/sample_state.h"
#include "console/console.h"
#include "console/key_table.h"
#include "design/codes.h"
#include "standutl/helpers.h"

namespace pd {

namespace {

int startPostDesign(const std::string& handoverPath) { return startInPlace("korvante", "postdesign", handoverPath); }

void labelled(const std::string& label, const std::string& value) {
    setColour(7);
    printText(label, Ending::None);
    setColour(3);
    printText(value);
    setColour(7);
}

// The design that came back, or, for a state of suite version 0 (what
// postdesign hands over when it was started without one, and whose menu
// would only send it back), that nothing was handed over: Enter then starts
// the menu with a new design on the sample catalogues.
void drawStandInScreen(const DesignState& s, const std::string& handoverPath) {
    setColour(7, 0);
    clearScreen();
    centreTitle("Vehicle Design Main Program (stand-in)", 2, 2);
    locate(5, 1);
    const bool nothingHandedOver = s.suiteVersion == 0;
    if (nothingHandedOver) {
        setColour(7);
        printText("Nothing was handed over: postdesign was started without a design state.");
    } else {
        labelled("Design: ", nulsToBlanks(s.designName));
        labelled("File:   ", s.designFileName.empty() ? std::string("(none)") : s.designFileName);
    }
    labelled("State:  ", handoverPath);
    locate(23, 1);
    printText(nothingHandedOver ? "Enter = post-design menu with a new design on the sample catalogues, Q = quit"
                                : "Enter = post-design menu, Q = quit",
              Ending::None);
}

}  // namespace

int korvanteMain(const std::vector<std::string>& args) {
    StandInCommandLine cl;
    try {
        cl = parseStandInCommandLine(args);
    } catch (const UsageError& e) {
        std::cerr << usageErrorText("korvante", e);
        return 2;
    }
    if (cl.kind == CommandKind::Help) {
        std::cout << standInHelpText();
        return 0;
    }
    if (cl.kind == CommandKind::Version) {
        std::cout << "korvante " << PD_VERSION << "\n";
        return 0;
    }
    if (!cl.handoverFile) {
        // The menu this starts needs a terminal: nothing is written without one.
        if (!terminalReady("korvante")) return 2;
        std::string path = defaultHandoverPath();
        if (!writeNewHandoverFile("korvante", path, sampleState())) return 1;
        return startPostDesign(path);
    }
    const std::string& path = *cl.handoverFile;
    DesignState state;
    try {
        state = readHandoverFile(path);
    } catch (const HandoverError& e) {
        std::cerr << "korvante: " << e.what() << "\n";
        return 1;
    }
    const bool nothingHandedOver = state.suiteVersion == 0;
    bool again = false;
    const std::optional<int> ended = runScreens("korvante", [&] {
        drawStandInScreen(state, path);
        // The stand-in acts only on the keys the key table lists for it.
        const ScreenKeys& standInKeys = screenKeys("`korvante` stand-in");
        for (;;) {
            std::string k = waitKeyText();
            if (!takesKey(standInKeys, k)) continue;
            if (k == key::enter) {
                again = true;
                break;
            }
            if (k == "q" || k == "Q") break;
        }
        setColour(7, 0);
        clearScreen();
    });
    if (ended) return *ended;
    if (!again) return 0;
    if (nothingHandedOver && !writeNewHandoverFile("korvante", path, sampleState())) return 1;
    return startPostDesign(path);
}

}  // namespace pd
