// The field input editor: edits a text in place at a screen position.
#pragma once

#include <string>

#include "console/console_values.h"

namespace pd {

// Edits `text` (its full width is the field) at row and column. Returns the
// edited text without trailing blanks; `text` keeps the full-width text and
// `resultText` the exit word ("", "CTRLQ", "F10", "TAB", "BACKTAB", or
// "ESC": Esc leaves the text as it was when the edit began). Control
// characters and extended keys without a use here are not typed.
// A row or column of 0 stands for the cursor's when the call starts; the
// caller's variables receive the row and column the field was edited at.
std::string editField(ConsoleValues& s, std::string& text, float& row, float& column);
// The same for a position given as a value (0 for the cursor's).
std::string editField(ConsoleValues& s, std::string& text, float&& row, float&& column);

}  // namespace pd
