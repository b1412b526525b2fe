/*
 * Carries a program through its run: runGuarded encloses the body, runScreens sets up the terminal
 * console for the screens and takes it down again, and startInPlace gives way to another program.
 * Exceptions derived from std::exception become a line on standard error and a status. The
 * terminal is stopped before such a line is written, so that the message lands on the restored
 * screen.
 */
#include "shell/program_start.h"

#include <exception>
#include <iostream>

#include "console/console.h"
#include "platform/standard_output.h"
#include "terminal/programs.h"
#include "terminal/terminal.h"

namespace pd {

int runGuarded(std::string_view program, const std::function<int()>& body) {
    takeStandardOutput();
    int status = 1;
    try {
        // This status is not yet the final one: finishStandardOutput receives it below, and its
        // result is what the program returns.
        status = body();
    } catch (const std::exception& e) {
        stopTerminal();
        std::cerr << program << ": " << e.what() << "\n";
        status = 1;
    }
    return finishStandardOutput(program, status, std::cerr);
}

bool terminalReady(std::string_view program) {
    if (std::optional<std::string> problem = terminalProblem()) {
        std::cerr << terminalProblemMessage(program, *problem) << "\n";
        return false;
    }
    return true;
}

std::optional<int> runScreens(std::string_view program, const std::function<void()>& screens,
                              std::function<bool()> quitAllowed) {
    if (!terminalReady(program)) return 2;
    try {
        TerminalConsole terminal;
        terminal.quitAllowed = std::move(quitAllowed);
        // The console object lives until the try block is left, so each way out calls
        // resetConsole(nullptr) to drop its address.
        resetConsole(&terminal);
        screens();
    } catch (const ProgramEnd& end) {
        // Q, or a terminal that gives no more input.
        stopTerminal();
        resetConsole(nullptr);
        if (!end.message.empty()) std::cerr << program << ": " << end.message << "\n";
        return end.status;
    } catch (const std::exception& e) {
        stopTerminal();
        resetConsole(nullptr);
        std::cerr << program << ": " << e.what() << "\n";
        return 1;
    }
    stopTerminal();
    resetConsole(nullptr);
    return std::nullopt;
}

int startInPlace(std::string_view program, const std::string& other, const std::string& handoverPath) {
    try {
        runProgram(other, {handoverPath});
    } catch (const ProgramNotFound& e) {
        std::cerr << program << ": cannot start " << e.name << ": not found next to " << program
                  << " or on PATH; the design state is kept in " << handoverPath << "\n";
    } catch (const std::exception& e) {
        std::cerr << program << ": cannot start " << other << ": " << e.what() << "; the design state is kept in "
                  << handoverPath << "\n";
    }
    return 127;
}

}  // namespace pd
