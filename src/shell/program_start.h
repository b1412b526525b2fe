// The one way in of both programs (postdesign and the korvante stand-in):
// the guard around the whole run, the terminal check, the terminal console
// of the screens and their end, and the start of the other program.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pd {

// Runs the program's body: what it lets escape (a reader's std::bad_alloc,
// for one) ends it with one line "<program>: <reason>" and status 1 instead
// of a core dump; standard output that could not be written ends it with
// status 1 and the reason.
int runGuarded(std::string_view program, const std::function<int()>& body);

// Whether this process's terminal can show the screens; one line naming
// what is missing on standard error when it cannot.
bool terminalReady(std::string_view program);

// Runs the screens on the terminal (checked first: status 2 without one).
// `quitAllowed` tells the too-small screen whether Q may end the program.
// nullopt when the screens ended normally (the terminal restored); else the
// exit status: a ProgramEnd's status, with its message, or 1 for a failure,
// each told in one line.
std::optional<int> runScreens(std::string_view program, const std::function<void()>& screens,
                              std::function<bool()> quitAllowed = {});

// Starts `other` in place of this program with the hand-over file; returns
// 127, after one line, only when it cannot be started (the state stays in
// its file).
int startInPlace(std::string_view program, const std::string& other, const std::string& handoverPath);

}  // namespace pd
