// The stand-in for the suite's main program: it owns the sample catalogues,
// hands a design state to postdesign and takes it back.
#include <filesystem>
#include <iostream>

#include "terminal/programs.h"
#include "terminal/terminal.h"
#include "handover/handover.h"
#include "shell/program_entry.h"
#include "handover/sample_state.h"
#include "console/console.h"
#include "design/codes.h"
#include "standutl/helpers.h"

namespace pd {

namespace {

int startPostDesign(const std::string& handoverPath) {
    try {
        runProgram("postdesign", {handoverPath});
    } catch (const std::exception& e) {
        std::cerr << "korvante: cannot start postdesign: " << e.what() << "; the design state is kept in "
                  << handoverPath << "\n";
        return 127;
    }
}

void drawStandInScreen(const DesignState& s, const std::string& handoverPath) {
    setColour(7, 0);
    clearScreen();
    centreTitle("Vehicle Design Main Program (stand-in)", 2, 2);
    setColour(7);
    locate(5, 1);
    printText("Design: ", Ending::None);
    setColour(3);
    printText(nulsToBlanks(s.designName));
    setColour(7);
    printText("File:   ", Ending::None);
    setColour(3);
    printText(s.designFileName.empty() ? std::string("(none)") : s.designFileName);
    setColour(7);
    printText("State:  ", Ending::None);
    setColour(3);
    printText(handoverPath);
    setColour(7);
    locate(23, 1);
    printText("Enter = post-design menu, Q = quit", Ending::None);
}

}  // namespace

int korvanteMain(const std::vector<std::string>& args) {
    if (args.size() > 1 || (args.size() == 1 && !args[0].empty() && args[0][0] == '-')) {
        std::cerr << "Usage: korvante [FILE]\n";
        return 2;
    }
    if (args.empty()) {
        std::string path = defaultHandoverPath();
        try {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            writeHandoverFile(path, sampleState());
        } catch (const std::exception& e) {
            std::cerr << "korvante: " << e.what() << "\n";
            return 1;
        }
        return startPostDesign(path);
    }
    const std::string& path = args[0];
    DesignState state;
    try {
        state = readHandoverFile(path);
    } catch (const HandoverError& e) {
        std::cerr << "korvante: " << e.what() << "\n";
        return 2;
    }
    if (!stdinIsTerminal()) {
        std::cerr << notATerminalMessage("korvante") << "\n";
        return 2;
    }
    bool again = false;
    try {
        TerminalConsole terminal;
        resetConsole(&terminal);
        drawStandInScreen(state, path);
        for (;;) {
            std::string k = waitKeyText();
            if (k == "\r") {
                again = true;
                break;
            }
            if (k == "q" || k == "Q") break;
        }
        setColour(7, 0);
        clearScreen();
    } catch (const ProgramEnd& end) {
        stopTerminal();
        if (!end.message.empty()) std::cerr << "korvante: " << end.message << "\n";
        return end.status;
    } catch (const std::exception& e) {
        stopTerminal();
        std::cerr << "korvante: " << e.what() << "\n";
        return 1;
    }
    stopTerminal();
    return again ? startPostDesign(path) : 0;
}

}  // namespace pd
