// The one-line option chooser on the prompt row.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "console/console_values.h"

namespace pd {

// Options separated by "/". Before the call `optionNumber` is the option to
// highlight first; after it `optionNumber` is the chosen option (98 PgUp,
// 99 PgDn) and `resultText` its text. Q ends the program (quitProgram), +
// blanks the screen.
void chooseOption(ConsoleValues& s, std::string_view options);

// Q in a chooser, list, viewer or the menu: ends the program (screen
// cleared, status 0). With a changed design it first asks "Design not
// saved: quit anyway?", "No" preselected; "No" puts the screen back as it
// was and returns, so that the caller goes on where the user was.
void quitProgram(ConsoleValues& s);

// The question on row 22 in red and "No/Yes" on the prompt row, "No"
// preselected; true for "Yes". "No" puts the screen back as it was.
// `optionNumber` and `resultText` are kept.
bool askNoFirst(ConsoleValues& s, std::string_view question);
// True when the design in memory may be given up: it is not changed, or the
// user answers "Yes" to the question (askNoFirst).
bool mayReplaceDesign(ConsoleValues& s, std::string_view question);
inline constexpr std::string_view loadQuestion = "Design not saved: load anyway?";

// The longest options text the prompt row takes.
inline constexpr std::size_t longestOptionsText = 79;

// A longer options text is a programming error of the caller: chooseOption
// raises this, naming the options, and the handler of the action reports it.
struct OptionsTooLong : std::logic_error {
    using std::logic_error::logic_error;
};

}  // namespace pd
