// The console model: an 80 x 25 grid of cells with cursor, colours, print
// region and a key queue, kept in memory. Every screen draws into this model;
// a backend shows it (the terminal) or scripts it (tests, the command line).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "format/ending.h"

namespace pd {

constexpr int screenRows = 25;
constexpr int screenColumns = 80;

struct Cell {
    unsigned char ch = ' ';
    unsigned char fg = 7;
    unsigned char bg = 0;
    bool operator==(const Cell&) const = default;
};

struct Console;

// What a console model needs of the device behind it.
struct ConsoleBackend {
    virtual ~ConsoleBackend() = default;
    // Wait up to `seconds` (a negative value: without limit) for key presses
    // and return the bytes of the key texts that arrived ("" when the time ran out).
    virtual std::string awaitKeys(const Console& model, double seconds) = 0;
    // The bytes of key presses that are already waiting, without waiting.
    virtual std::string pollKeys(const Console& model) = 0;
    // Show the model now (before a long computation, for instance).
    virtual void present(const Console&) {}
    virtual void bell() {}
};

struct Console {
    std::array<std::array<Cell, screenColumns>, screenRows> cells{};
    int row = 1;
    int column = 1;
    int foreground = 7;
    int background = 0;
    int regionTop = 1;
    int regionBottom = screenRows;
    // Set when the last character written went into column 80 and the cursor
    // moved on to the next row: a line end right after it adds nothing.
    bool wrapped = false;
    std::deque<char> keys;
    ConsoleBackend* backend = nullptr;
    // When the backend last showed the model: a present, or the end of a
    // wait for keys (the screen stays shown while the program waits).
    std::chrono::steady_clock::time_point shownAt{};
    // Above 0 while a field or the notes editor takes typed text: every key,
    // Q included, is then a letter of that text.
    int typingText = 0;

    const Cell& cell(int r, int c) const { return cells.at(r - 1).at(c - 1); }
    // The 80 characters of a screen row.
    std::string rowText(int r) const;
};

// The program ends (Q, a fatal error, or the end of the run). Thrown so that
// every open file is closed and the terminal restored on the way out. It is
// no std::exception, so that no action's error handler takes it for a
// failure of its own.
struct ProgramEnd {
    int status = 0;
    // Why, for standard error once the terminal is restored ("" for none).
    std::string message;
};

// A scripted console ran out of keys while the program waited for one. As
// ProgramEnd, it is no std::exception, so that no action's error handler
// takes it for a failure of its own and goes on.
struct ScriptExhausted {
    explicit ScriptExhausted(std::string text) : message(std::move(text)) {}
    const char* what() const noexcept { return message.c_str(); }
    std::string message;
};

// The process-wide console.
Console& console();

// Marks the console as taking typed text while it lives.
struct TypingText {
    TypingText() { ++console().typingText; }
    ~TypingText() {
        if (console().typingText > 0) --console().typingText;
    }
    TypingText(const TypingText&) = delete;
    TypingText& operator=(const TypingText&) = delete;
};
// Resets the model to a blank screen with colours 7 on 0 and installs the backend.
void resetConsole(ConsoleBackend* backend);

// Screen.
void clearScreen();
// Rows and columns given as singles are rounded to nearest, a half to the even neighbour.
void locate(std::optional<double> row, std::optional<double> column);
inline void locate(double row, double column) { locate(std::optional<double>(row), std::optional<double>(column)); }
int cursorRow();
int cursorColumn();
void setColour(int foreground);
void setColour(int foreground, int background);
void printText(std::string_view text, Ending ending = Ending::LineEnd);
void tabTo(int column);
void nextZone();
void setPrintRegion(int top, int bottom);
void setPrintRegion();
void presentScreen();
// Presents the screen unless it was shown less than `seconds` ago, so that
// progress faster than the eye can follow sends nothing to the terminal.
void presentScreenAtMostEvery(double seconds);

// Keyboard and time.
std::string readKey();
char waitKey();
// Blocks until a whole key text is available and returns it.
std::string waitKeyText();
// Waits `seconds` (not more than 0: until a key); a key ends the wait
// early and is used up by it, a key already waiting at once.
void pause(double seconds);
void makeSound(double frequency, double duration);
[[noreturn]] void endProgram(int status = 0);

// Key texts of the keys the program tests.
namespace key {
inline const std::string backspace = "\x08";
inline const std::string tab = "\x09";
inline const std::string enter = "\x0d";
inline const std::string ctrlQ = "\x11";
inline const std::string ctrlY = "\x19";
inline const std::string escape = "\x1b";
inline const std::string space = " ";
inline std::string extended(int code) { return std::string(1, '\0') + static_cast<char>(code); }
inline const std::string shiftTab = extended(15);
inline const std::string f3 = extended(61);
inline const std::string f10 = extended(68);
inline const std::string home = extended(71);
inline const std::string up = extended(72);
inline const std::string pgUp = extended(73);
inline const std::string left = extended(75);
inline const std::string right = extended(77);
inline const std::string end = extended(79);
inline const std::string down = extended(80);
inline const std::string pgDn = extended(81);
inline const std::string ins = extended(82);
inline const std::string del = extended(83);
inline const std::string ctrlF3 = extended(96);
inline const std::string ctrlLeft = extended(115);
inline const std::string ctrlRight = extended(116);
inline const std::string ctrlEnd = extended(117);
inline const std::string ctrlHome = extended(119);
}  // namespace key

}  // namespace pd
