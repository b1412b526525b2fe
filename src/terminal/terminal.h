// The terminal backend of the console model, on ncursesw: the 80 x 25 screen
// at the top left of the terminal in the 16 PC colours and code page 437
// glyphs, the keys turned into the program's key texts, and the terminal
// restored on every way out (normal end, exception, exit, fatal signal).
#pragma once

#include <functional>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/console.h"

namespace pd {

// The terminal cannot be used: standard input is no terminal, or the
// terminal type is not known.
struct TerminalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// True when standard input is a terminal. The interactive programs check it
// first; without one they print notATerminalMessage and exit with status 2.
bool stdinIsTerminal();
std::string notATerminalMessage(std::string_view program);

// Why the screens cannot be shown here: standard input or standard output
// is not a terminal, or TERM is unset, unknown or names a terminal that
// cannot place the cursor. nullopt when they can. The programs check it
// before anything else and exit with status 2 after the one line of
// terminalProblemMessage.
std::optional<std::string> terminalProblem();
std::string terminalProblemMessage(std::string_view program, std::string_view problem);

// Takes over the terminal (idempotent). Throws TerminalError when it cannot.
void startTerminal();
// Gives the terminal back as it was (idempotent); also run at exit, on
// std::terminate and on SIGINT, SIGTERM, SIGHUP and SIGQUIT (which then end
// the program by the same signal).
void stopTerminal();
bool terminalActive();
// Hands the terminal to another program for a while and takes it back after,
// drawing the whole screen again. Both do nothing while the terminal is not
// started.
void suspendTerminal();
void resumeTerminal();

// The console backend. Construction starts the terminal, destruction stops it.
struct TerminalConsole : ConsoleBackend {
    TerminalConsole();
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    std::string awaitKeys(const Console& model, double seconds) override;
    std::string pollKeys(const Console& model) override;
    void present(const Console& model) override;
    void bell() override;

    // Whether Q may end the program where no screen can ask first (the
    // terminal too small for the screen): the caller's answer, such as "the
    // design is saved". Unset: it may.
    std::function<bool()> quitAllowed;
};

// How the terminal shows colours: not at all (attributes only), 8 colours
// with bold for the bright foregrounds, or 16 colours.
enum class ColourDepth { None, Eight, Sixteen };

ColourDepth colourDepthOf(int colours, int colourPairs);

// A DOS colour number (0 to 15) as a curses colour number: the PC numbers
// blue 1 and red 4, cyan 3 and brown 6 the other way round.
int cursesColourNumber(int dosColour);

struct CursesColour {
    int foreground = 7;
    int background = 0;
    bool bold = false;     // a bright foreground on an 8-colour terminal
    bool reverse = false;  // a background on a terminal without colours
    int pair = 0;          // the colour pair that shows it
    bool operator==(const CursesColour&) const = default;
};

// How a DOS colour pair (foreground 0-15, background 0-15) is shown. Pair 0
// is light grey on black, the normal text.
CursesColour cursesColourOf(int dosForeground, int dosBackground, ColourDepth depth);

}  // namespace pd
