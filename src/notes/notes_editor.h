// The notes editor: a full-screen editor of a fixed number of text lines held
// in `lineBuffer` (entries 1 .. N; entry 0 is not used), with its loader and
// saver. Used for a design's notes file (15 lines from row 5) and for the
// subdirectory list of a block run (10 lines from row 7).
#pragma once

#include <string_view>

#include "console/console_values.h"

namespace pd {

// The editor's version, shown in its status row.
inline constexpr float notesEditorVersion = 2.4f;

// Fills lines 1 .. n of `lineBuffer` from the file (growing the buffer when
// it is shorter). `resultText` becomes "NO FILE" when there is no such file
// (every line is then 80 blanks), "OVERFLOW" when the file has more than n
// lines (lines 1 .. n are kept), "" otherwise; lines the file does not have
// are 80 blanks. A file that exists but cannot be read raises PlatformError,
// so that it is never taken for an empty one.
// n is a whole number from 0 to maxTextLines (std::invalid_argument otherwise).
void loadText(ConsoleValues& s, std::string_view fileName, float n);

// Edits lines 1 .. n of `lineBuffer` in the text area of rows r .. r + n - 1
// and columns c .. c + w - 1; row r + n is the status row. Leaves with
// `resultText` "" (F10) or "ABANDONED" (Ctrl+Q). A platform error while
// editing is caught: the prompt row asks whether to save the text or abandon
// it, and `resultText` tells the answer. The area, at least 2 columns wide,
// and its status row must lie on the screen (std::invalid_argument otherwise,
// before anything is drawn).
void editText(ConsoleValues& s, float n, float r, float c, float w);

// Writes lines 1 .. n of `lineBuffer` to the file, one file line each and as
// they stand, unless `resultText` is "ABANDONED" (then nothing is written).
// The old file is replaced only when the whole text is written; a failure
// raises PlatformError and leaves it as it was.
void saveText(ConsoleValues& s, std::string_view fileName, float n);

// The most lines loadText and saveText take.
inline constexpr int maxTextLines = 9999;

}  // namespace pd
