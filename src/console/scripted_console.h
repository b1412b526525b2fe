// A console backend that plays keys from a script and keeps a virtual clock,
// so that a screen can be driven and read without a terminal. Installing one
// resets the console model; destroying it leaves the console without backend.
#pragma once

#include <deque>
#include <string>

#include "console/console.h"

namespace pd {

struct ScriptedConsole : ConsoleBackend {
    ScriptedConsole();
    ~ScriptedConsole() override;
    ScriptedConsole(const ScriptedConsole&) = delete;
    ScriptedConsole& operator=(const ScriptedConsole&) = delete;

    // Keys pressed later, one whole key text each, handed out when the program
    // waits for a key (a pause runs its time; keys typed ahead end it).
    ScriptedConsole& press(const std::string& keyText);
    // Each character of the text as one key press.
    ScriptedConsole& type(const std::string& text);
    // Keys already waiting in the keyboard buffer now.
    ScriptedConsole& typeAhead(const std::string& bytes);

    // Seconds the program spent pausing, on the virtual clock.
    double clock = 0;
    int bells = 0;
    std::deque<std::string> script;
    // Where the cursor stood each time the program waited for a key.
    struct Position {
        int row, column;
        bool operator==(const Position&) const = default;
    };
    std::deque<Position> cursorAtWait;

    std::string rowText(int row) const { return console().rowText(row); }
    // The row's text without trailing blanks.
    std::string rowTrimmed(int row) const;
    const Cell& cell(int row, int column) const { return console().cell(row, column); }
    // Some row of the screen holds the text.
    bool screenHas(const std::string& text) const;

    std::string awaitKeys(const Console& model, double seconds) override;
    std::string pollKeys(const Console& model) override;
    void bell() override { ++bells; }
};

}  // namespace pd
