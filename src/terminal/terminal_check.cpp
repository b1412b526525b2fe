// Whether this process's terminal can show the screens, checked before the
// full-screen mode starts, so that a terminal that cannot is refused with a
// plain line instead of a screen drawn on one line or not at all.
// The terminal description's header names a macro for every capability
// ("bell", "tab", ...): it comes after every header of the program.
#include "terminal/terminal.h"

#include <unistd.h>

#include <cstdlib>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>

namespace pd {

namespace {

std::string terminalType(const char* term) { return "the terminal type \"" + std::string(term) + "\""; }

bool hasCapability(const char* name) {
    char* value = tigetstr(name);
    return value != nullptr && value != reinterpret_cast<char*>(-1) && *value != '\0';
}

}  // namespace

std::optional<std::string> terminalProblem() {
    if (isatty(STDIN_FILENO) != 1) return "standard input is not a terminal (run it in a terminal window)";
    if (isatty(STDOUT_FILENO) != 1) return "standard output is not a terminal (run it in a terminal window)";
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return "the terminal type is not set (TERM)";
    // The terminal's description is read on its own here and let go again:
    // the full-screen mode reads it once more when it starts.
    int found = 0;
    TERMINAL* previous = cur_term;
    if (setupterm(term, STDOUT_FILENO, &found) != OK) {
        set_curterm(previous);
        return terminalType(term) + " is not known (TERM)";
    }
    bool addressing = hasCapability("cup");
    TERMINAL* probe = set_curterm(previous);
    if (probe != nullptr && probe != previous) del_curterm(probe);
    if (!addressing) return terminalType(term) + " cannot place the cursor (TERM)";
    return std::nullopt;
}

std::string terminalProblemMessage(std::string_view program, std::string_view problem) {
    return std::string(program) + ": " + std::string(problem);
}

}  // namespace pd
