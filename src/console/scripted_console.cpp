/*
 * Drives the console model from a queue of key texts instead of a keyboard. press and type fill
 * the queue and awaitKeys hands out one entry per untimed wait, while typeAhead puts bytes
 * straight into the console's own key buffer.
 */
#include "console/scripted_console.h"

namespace pd {

ScriptedConsole::ScriptedConsole() { resetConsole(this); }

ScriptedConsole::~ScriptedConsole() {
    // Another backend installed since then stays in place.
    if (console().backend == this) console().backend = nullptr;
}

ScriptedConsole& ScriptedConsole::press(const std::string& keyText) {
    script.push_back(keyText);
    return *this;
}

ScriptedConsole& ScriptedConsole::type(const std::string& text) {
    for (char ch : text) script.emplace_back(1, ch);
    return *this;
}

ScriptedConsole& ScriptedConsole::typeAhead(const std::string& bytes) {
    for (char b : bytes) console().keys.push_back(b);
    return *this;
}

std::string ScriptedConsole::rowTrimmed(int row) const {
    std::string text = rowText(row);
    // On a blank row npos + 1 wraps to 0, so the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

bool ScriptedConsole::screenHas(const std::string& text) const {
    for (int r = 1; r <= screenRows; ++r)
        if (rowText(r).find(text) != std::string::npos) return true;
    return false;
}

std::string ScriptedConsole::awaitKeys(const Console& model, double seconds) {
    // Negative seconds mean a wait without limit; the position is recorded even when the wait then
    // throws.
    if (seconds < 0) cursorAtWait.push_back({model.row, model.column});
    // The script's keys are pressed when the program waits for a key; a
    // timed wait (a pause) runs its time unless keys were typed ahead.
    if (seconds < 0 && !script.empty()) {
        std::string next = script.front();
        script.pop_front();
        return next;
    }
    if (seconds < 0) {
        std::string screen;
        for (int r = 1; r <= screenRows; ++r) screen += "\n|" + model.rowText(r) + "|";
        throw ScriptExhausted("the program waits for a key but the script has none left; screen:" + screen);
    }
    clock += seconds;
    return "";
}

// Polling leaves the script untouched.
std::string ScriptedConsole::pollKeys(const Console&) { return ""; }

}  // namespace pd
