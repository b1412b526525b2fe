#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include "terminal/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <vector>

#include "platform/cp437.h"
#include "terminal/keydecode.h"

namespace pd {

ColourDepth colourDepthOf(int colours, int colourPairs) {
    if (colours >= 16 && colourPairs >= 256) return ColourDepth::Sixteen;
    if (colours >= 8 && colourPairs >= 64) return ColourDepth::Eight;
    return ColourDepth::None;
}

int cursesColourNumber(int dosColour) {
    static constexpr int low[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    int c = dosColour & 15;
    return low[c & 7] + (c & 8);
}

CursesColour cursesColourOf(int dosForeground, int dosBackground, ColourDepth depth) {
    int fg = dosForeground & 15;
    int bg = dosBackground & 15;
    CursesColour out;
    // Pair numbers follow foreground and background, except that the pair of
    // the normal text (7 on 0) and the one of black on black trade places:
    // pair 0 is the terminal's fixed pair, set to light grey on black.
    auto pairOf = [](int index) { return index == 7 ? 0 : index == 0 ? 7 : index; };
    switch (depth) {
        case ColourDepth::Sixteen:
            out.foreground = cursesColourNumber(fg);
            out.background = cursesColourNumber(bg);
            out.pair = pairOf(bg * 16 + fg);
            break;
        case ColourDepth::Eight:
            out.foreground = cursesColourNumber(fg & 7);
            out.background = cursesColourNumber(bg & 7);
            out.bold = fg > 7;
            out.pair = pairOf((bg & 7) * 8 + (fg & 7));
            break;
        case ColourDepth::None:
            out.foreground = COLOR_WHITE;
            out.background = COLOR_BLACK;
            out.bold = fg > 7;
            out.reverse = (bg & 7) != 0;
            out.pair = 0;
            break;
    }
    return out;
}

bool stdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

std::string notATerminalMessage(std::string_view program) {
    return std::string(program) +
           ": standard input is not a terminal; the screens of this program need one "
           "(run it in a terminal window)";
}

namespace {

using Screen = std::array<std::array<Cell, screenColumns>, screenRows>;

constexpr int escapeDelayMs = 25;
// How long to wait for the rest of an escape sequence or UTF-8 character
// whose first bytes have come.
constexpr int restOfKeyMs = 50;
constexpr std::size_t maxUnitsPerRead = 512;
// How long a key poll waits when the screen has not changed since the last one.
constexpr int idlePollMs = 10;
// Waits without limit that fail in a row before the terminal counts as gone.
constexpr int maxFailedWaits = 50;

struct TerminalState {
    SCREEN* screen = nullptr;
    bool active = false;
    bool suspended = false;
    bool utf8 = false;
    ColourDepth depth = ColourDepth::None;
    Screen shown{};
    bool shownValid = false;
    bool tooSmall = false;
    int shownRow = 0;
    int shownColumn = 0;
    std::map<int, std::string> extraCodes;
    std::vector<int> pending;  // units of a key whose bytes have not all come
    int failedWaits = 0;
    std::terminate_handler previousTerminate = nullptr;
    bool exitHookInstalled = false;
    // The running backend's answer whether Q may end the program here.
    const std::function<bool()>* quitAllowed = nullptr;
};

TerminalState state;

// What a signal handler needs, kept where it can use it without allocating.
constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction previousActions[std::size(handledSignals)];
termios savedTermios;
volatile sig_atomic_t haveSavedTermios = 0;
volatile sig_atomic_t screenShown = 0;
char restoreBytes[512];
volatile sig_atomic_t restoreLength = 0;

void writeAll(const char* data, std::size_t length) {
    while (length > 0) {
        ssize_t n = ::write(STDOUT_FILENO, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

// Puts the terminal back without the terminal library: only calls that are
// safe in a signal handler.
void restoreRaw() {
    if (screenShown && restoreLength > 0) writeAll(restoreBytes, static_cast<std::size_t>(restoreLength));
    if (haveSavedTermios) tcsetattr(STDIN_FILENO, TCSANOW, &savedTermios);
    screenShown = 0;
}

extern "C" void onFatalSignal(int sig) {
    int savedErrno = errno;
    restoreRaw();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    errno = savedErrno;
    _exit(128 + sig);
}

void installSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(handledSignals); ++i) {
        sigaction(handledSignals[i], nullptr, &previousActions[i]);
        // A signal the caller chose to ignore stays ignored.
        if (previousActions[i].sa_handler == SIG_IGN) continue;
        sigaction(handledSignals[i], &action, nullptr);
    }
}

void restoreSignalHandlers() {
    for (std::size_t i = 0; i < std::size(handledSignals); ++i) sigaction(handledSignals[i], &previousActions[i], nullptr);
}

// Appends a terminfo string without its padding marks ("$<2>"), which the
// terminal library turns into delays and a plain write would show.
void appendCapability(std::string& out, const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
    std::string_view text(value);
    while (!text.empty()) {
        if (text.starts_with("$<")) {
            auto close = text.find('>');
            if (close != std::string_view::npos) {
                text.remove_prefix(close + 1);
                continue;
            }
        }
        out += text.front();
        text.remove_prefix(1);
    }
}

bool hasAlternateScreen() {
    char* value = tigetstr("rmcup");
    return value != nullptr && value != reinterpret_cast<char*>(-1) && *value != '\0';
}

// The bytes that leave the full-screen mode: normal attributes, a visible
// cursor, the keypad in its normal mode, the normal screen (or, without
// one, a clear screen with the cursor at the bottom left).
void prepareRestoreBytes() {
    std::string bytes;
    appendCapability(bytes, "sgr0");
    appendCapability(bytes, "cnorm");
    appendCapability(bytes, "rmkx");
    appendCapability(bytes, "rmcup");
    if (!hasAlternateScreen()) {
        appendCapability(bytes, "clear");
        char* address = tigetstr("cup");
        if (address != nullptr && address != reinterpret_cast<char*>(-1)) {
            char* bottomLeft = tiparm(address, std::max(LINES - 1, 0), 0);
            if (bottomLeft != nullptr) bytes += bottomLeft;
        }
    }
    if (bytes.size() >= sizeof restoreBytes) bytes.clear();
    std::memcpy(restoreBytes, bytes.data(), bytes.size());
    restoreLength = static_cast<sig_atomic_t>(bytes.size());
}

void onTerminate() {
    stopTerminal();
    if (state.previousTerminate) state.previousTerminate();
    std::abort();
}

void stopAtExit() { stopTerminal(); }

bool codesetIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Characters are drawn through the character type of the locale; only
// LC_CTYPE is taken from the environment, so that numbers keep their "."
// everywhere else in the program. A terminal session without a UTF-8 locale
// (LANG unset, for instance) is nearly always a UTF-8 terminal all the same.
bool chooseUtf8Locale() {
    if (std::setlocale(LC_CTYPE, "") != nullptr && codesetIsUtf8()) return true;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        if (std::setlocale(LC_CTYPE, name) != nullptr && codesetIsUtf8()) return true;
    std::setlocale(LC_CTYPE, "");
    return false;
}

// A plain stand-in for a glyph that a terminal without UTF-8 cannot show.
wchar_t asciiStandIn(char32_t glyph) {
    if (glyph < 0x80) return static_cast<wchar_t>(glyph);
    if (glyph == 0x2500 || glyph == 0x2550) return L'-';
    if (glyph == 0x2502 || glyph == 0x2551) return L'|';
    if (glyph > 0x2500 && glyph < 0x2580) return L'+';
    if (glyph >= 0x2580 && glyph < 0x25A0) return L'#';
    if (glyph == 0x00A0) return L' ';
    return L'?';
}

void initialiseColours() {
    state.depth = ColourDepth::None;
    if (!has_colors() || start_color() == ERR) return;
    state.depth = colourDepthOf(COLORS, COLOR_PAIRS);
    if (state.depth == ColourDepth::None) return;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    int span = state.depth == ColourDepth::Sixteen ? 16 : 8;
    for (int bg = 0; bg < span; ++bg) {
        for (int fg = 0; fg < span; ++fg) {
            CursesColour c = cursesColourOf(fg, bg, state.depth);
            if (c.pair != 0) init_pair(static_cast<short>(c.pair), static_cast<short>(c.foreground), static_cast<short>(c.background));
        }
    }
}

// Key codes for the sequences of the known keys: those that the terminal
// description already has keep their code and get the sequence's key text,
// the others are added. ncurses' modified-key names (kLFT5, ...) are added
// by name, since a terminal may send its own sequences for them.
void registerKeys() {
    state.extraCodes.clear();
    for (const std::string& stem : modifiedKeyBaseNames()) {
        for (char digit = '2'; digit <= '8'; ++digit) {
            std::string name = stem + digit;
            char* seq = tigetstr(name.c_str());
            if (seq == nullptr || seq == reinterpret_cast<char*>(-1) || *seq == '\0') continue;
            int code = key_defined(seq);
            auto text = keyTextOfKeyName(name);
            if (code > 0 && text) state.extraCodes[code] = *text;
        }
    }
    int nextCode = 4096;
    for (const std::string& seq : knownKeySequences()) {
        auto text = keyTextOfSequence(seq);
        if (!text) continue;
        int code = key_defined(seq.c_str());
        if (code > 0) {
            state.extraCodes[code] = *text;
            continue;
        }
        // A sequence that clashes with a prefix of another (code < 0) is left
        // to the byte decoder.
        if (code < 0) continue;
        for (;;) {
            char* bound = keybound(nextCode, 0);
            if (bound == nullptr) break;
            std::free(bound);
            ++nextCode;
        }
        if (define_key(seq.c_str(), nextCode) == OK) state.extraCodes[nextCode++] = *text;
    }
}

bool screenFits() { return LINES >= screenRows && COLS >= screenColumns; }

// In a field or the notes editor Q is a letter of the text being typed.
bool typingHere() { return console().typingText > 0; }

bool quitAllowedHere() {
    return !typingHere() && (!state.quitAllowed || !*state.quitAllowed || (*state.quitAllowed)());
}

void drawTooSmall() {
    erase();
    const std::string lines[] = {
        "Terminal too small: 80 x 25 needed (now " + std::to_string(COLS) + " x " + std::to_string(LINES) + ")",
        quitAllowedHere() ? "resize to at least 80 x 25, or press Q to quit"
        : typingHere()    ? "resize to at least 80 x 25 (typing: Q does not quit)"
                          : "resize to at least 80 x 25 (design not saved: Q does not quit)"};
    attrset(A_NORMAL);
    color_set(0, nullptr);
    for (int row = 0; row < 2 && row < LINES; ++row) {
        std::string text = lines[row];
        if (COLS > 0 && text.size() > static_cast<std::size_t>(COLS)) text.resize(static_cast<std::size_t>(COLS));
        mvaddstr(row, 0, text.c_str());
    }
    refresh();
}

// While the screen cannot be shown, the only key that does anything is Q,
// which ends the program as Q does on every screen, unless a design would be
// lost without the question that only a shown screen can ask. The code byte
// of an extended key (NUL "Q" is PgDn) is not a Q.
void endOnQ(const std::string& keyTexts) {
    if (!quitAllowedHere()) return;
    for (std::size_t i = 0; i < keyTexts.size(); ++i) {
        if (keyTexts[i] == '\0') {
            ++i;
        } else if (keyTexts[i] == 'q' || keyTexts[i] == 'Q') {
            endProgram(0);
        }
    }
}

void drawCell(int row, int column, const Cell& cell) {
    CursesColour colour = cursesColourOf(cell.fg, cell.bg, state.depth);
    attr_t attributes = A_NORMAL;
    if (colour.bold) attributes |= A_BOLD;
    if (colour.reverse) attributes |= A_REVERSE;
    char32_t glyph = cp437Glyph(cell.ch);
    wchar_t text[2] = {state.utf8 ? static_cast<wchar_t>(glyph) : asciiStandIn(glyph), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attributes, static_cast<short>(colour.pair), nullptr);
    mvwadd_wch(stdscr, row, column, &cc);
}

// Shows the model: only the cells that changed since the last time, then
// the cursor at the model's cursor. True when anything was drawn.
bool render(const Console& model) {
    if (!state.active || state.suspended) return false;
    if (!screenFits()) {
        bool first = !state.tooSmall;
        if (first) {
            state.tooSmall = true;
            drawTooSmall();
        }
        state.shownValid = false;
        return first;
    }
    if (state.tooSmall) {
        state.tooSmall = false;
        erase();
        state.shownValid = false;
    }
    bool changed = !state.shownValid;
    for (int r = 0; r < screenRows; ++r) {
        for (int c = 0; c < screenColumns; ++c) {
            const Cell& cell = model.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            Cell& shown = state.shown[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            if (state.shownValid && shown == cell) continue;
            drawCell(r, c, cell);
            shown = cell;
            changed = true;
        }
    }
    state.shownValid = true;
    if (changed || state.shownRow != model.row || state.shownColumn != model.column) {
        wmove(stdscr, model.row - 1, model.column - 1);
        wrefresh(stdscr);
        state.shownRow = model.row;
        state.shownColumn = model.column;
        return true;
    }
    return false;
}

// After a resize or a hand-over everything is drawn again.
void redrawAll(const Console* model) {
    erase();
    clearok(curscr, TRUE);
    state.shownValid = false;
    state.tooSmall = false;
    if (model != nullptr) {
        render(*model);
    } else {
        refresh();
    }
}

// After a read that gave nothing: true when the terminal will give no more
// input (hung up, or its input at its end), so that no wait goes on for a
// key that cannot come. A wait without limit that ends without a key, or
// input said to be ready that gives nothing, again and again, is the end too.
bool inputHasEnded(bool waitedWithoutLimit) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int ready = ::poll(&p, 1, 0);
    if (ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return true;
    if (waitedWithoutLimit || (ready > 0 && (p.revents & POLLIN))) return ++state.failedWaits >= maxFailedWaits;
    return false;
}

// Reads the units that come within `timeoutMs` (negative: waits without
// limit), then all that are already waiting.
std::vector<int> readUnits(int timeoutMs) {
    std::vector<int> units;
    wtimeout(stdscr, timeoutMs);
    int ch = wgetch(stdscr);
    if (ch == ERR) {
        if (inputHasEnded(timeoutMs < 0)) {
            stopTerminal();
            throw ProgramEnd{1, "the terminal gives no more input"};
        }
        if (timeoutMs < 0) napms(10);
        return units;
    }
    state.failedWaits = 0;
    units.push_back(ch);
    wtimeout(stdscr, 0);
    while (units.size() < maxUnitsPerRead) {
        ch = wgetch(stdscr);
        if (ch == ERR) break;
        units.push_back(ch);
    }
    return units;
}

// Takes the resize events out of the units; true when there was one.
bool takeResizes(std::vector<int>& units) {
    bool resized = false;
    std::erase_if(units, [&](int u) {
        if (u != KEY_RESIZE) return false;
        resized = true;
        return true;
    });
    return resized;
}

// Decodes what has come; keys pressed while the screen cannot be shown are
// dropped, since the user cannot see what they would do, but for Q.
std::string decodePending(bool complete) {
    DecodedKeys decoded = decodeKeys(state.pending, complete, state.extraCodes);
    state.pending.erase(state.pending.begin(), state.pending.begin() + static_cast<std::ptrdiff_t>(decoded.consumed));
    if (state.tooSmall) {
        endOnQ(decoded.text);
        return "";
    }
    return decoded.text;
}

// Waits up to `seconds` (negative: without limit) for whole keys.
std::string waitForKeys(const Console& model, double seconds) {
    using Clock = std::chrono::steady_clock;
    render(model);
    const bool forever = seconds < 0;
    const auto deadline = forever ? Clock::time_point::max()
                                  : Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(std::min(seconds, 1e7)));
    for (;;) {
        int timeoutMs = -1;
        if (!state.pending.empty()) {
            timeoutMs = restOfKeyMs;
        } else if (!forever) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return "";
            timeoutMs = static_cast<int>(std::min<long long>(left, 1000 * 60 * 60));
        }
        std::vector<int> units = readUnits(timeoutMs);
        if (takeResizes(units)) redrawAll(&model);
        bool nothingMore = units.empty();
        state.pending.insert(state.pending.end(), units.begin(), units.end());
        std::string text = decodePending(nothingMore);
        if (!text.empty()) return text;
        if (!forever && state.pending.empty() && Clock::now() >= deadline) return "";
    }
}

}  // namespace

void startTerminal() {
    if (state.active) return;
    if (!stdinIsTerminal()) throw TerminalError("standard input is not a terminal");
    state.utf8 = chooseUtf8Locale();
    haveSavedTermios = tcgetattr(STDIN_FILENO, &savedTermios) == 0 ? 1 : 0;
    // Installed before the terminal library starts, so that it leaves these
    // signals to us (it still handles window size changes and Ctrl+Z).
    installSignalHandlers();
    std::fflush(stdout);
    state.screen = newterm(nullptr, stdout, stdin);
    if (state.screen == nullptr) {
        restoreSignalHandlers();
        const char* term = std::getenv("TERM");
        throw TerminalError(term == nullptr || *term == '\0'
                                ? std::string("the terminal type is not set (TERM)")
                                : "the terminal type \"" + std::string(term) + "\" is not known");
    }
    set_term(state.screen);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(escapeDelayMs);
    // Ctrl+Q, Ctrl+S, Ctrl+V and Ctrl+O are keys of the program, not flow
    // control or literal-next of the terminal driver. Ctrl+C still ends it.
    termios t;
    if (tcgetattr(STDIN_FILENO, &t) == 0) {
        t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
        t.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
        t.c_cc[VDISCARD] = _POSIX_VDISABLE;
        tcsetattr(STDIN_FILENO, TCSADRAIN, &t);
    }
    def_prog_mode();
    initialiseColours();
    registerKeys();
    prepareRestoreBytes();
    curs_set(1);
    state.active = true;
    state.suspended = false;
    state.pending.clear();
    screenShown = 1;
    if (!state.exitHookInstalled) {
        std::atexit(stopAtExit);
        state.exitHookInstalled = true;
    }
    state.previousTerminate = std::set_terminate(onTerminate);
    redrawAll(nullptr);
}

void stopTerminal() {
    if (!state.active) return;
    state.active = false;
    screenShown = 0;
    if (!state.suspended) {
        // Without an alternate screen the program's screen would stay on the
        // shell's: it is cleared, and the cursor goes to the bottom left.
        if (!hasAlternateScreen()) {
            erase();
            refresh();
        }
        endwin();
    }
    state.suspended = false;
    if (haveSavedTermios) tcsetattr(STDIN_FILENO, TCSADRAIN, &savedTermios);
    delscreen(state.screen);
    state.screen = nullptr;
    state.shownValid = false;
    state.tooSmall = false;
    state.pending.clear();
    restoreSignalHandlers();
    std::set_terminate(state.previousTerminate);
    std::fflush(stdout);
}

bool terminalActive() { return state.active; }

void suspendTerminal() {
    if (!state.active || state.suspended) return;
    def_prog_mode();
    endwin();
    screenShown = 0;
    state.suspended = true;
    std::fflush(stdout);
}

void resumeTerminal() {
    if (!state.active || !state.suspended) return;
    state.suspended = false;
    reset_prog_mode();
    screenShown = 1;
    redrawAll(nullptr);
    // The model is drawn whole at the next render.
    state.shownValid = false;
}

TerminalConsole::TerminalConsole() {
    startTerminal();
    state.quitAllowed = &quitAllowed;
}

TerminalConsole::~TerminalConsole() {
    if (state.quitAllowed == &quitAllowed) state.quitAllowed = nullptr;
    if (console().backend == this) console().backend = nullptr;
    stopTerminal();
}

std::string TerminalConsole::awaitKeys(const Console& model, double seconds) {
    // A terminal already given up gives no keys: waiting would never end.
    if (!state.active) throw ProgramEnd{1, "the terminal gives no more input"};
    if (state.suspended) return "";
    return waitForKeys(model, seconds);
}

std::string TerminalConsole::pollKeys(const Console& model) {
    if (!state.active || state.suspended) return "";
    // A prompt that asks again and again with nothing new on the screen is
    // waiting for a key: a short wait for it keeps that loop from taking a
    // whole processor, and a key that comes ends the wait at once.
    bool drawn = render(model);
    std::vector<int> units = readUnits(drawn ? 0 : idlePollMs);
    if (takeResizes(units)) redrawAll(&model);
    state.pending.insert(state.pending.end(), units.begin(), units.end());
    std::string text = decodePending(false);
    if (!state.pending.empty()) {
        // The first bytes of a key have come: the rest follows at once.
        units = readUnits(restOfKeyMs);
        if (takeResizes(units)) redrawAll(&model);
        bool nothingMore = units.empty();
        state.pending.insert(state.pending.end(), units.begin(), units.end());
        text += decodePending(nothingMore);
    }
    return text;
}

void TerminalConsole::present(const Console& model) { render(model); }

void TerminalConsole::bell() {
    if (state.active && !state.suspended) beep();
}

}  // namespace pd
