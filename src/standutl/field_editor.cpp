// The field input editor: one line of text edited in place, shown in reverse
// colours with a coloured cursor cell, in overwrite or insert mode.
#include "standutl/field_editor.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "console/console.h"
#include "console/key_table.h"
#include "format/texts.h"
#include "format/whole.h"

namespace pd {

namespace {

// The exit word of a key that ends the edit, or nullptr for any other key.
// The keys that end it are the ones the key table lists for text fields.
const char* exitWordOf(const std::string& keyText) {
    static const ScreenKeys& fieldKeys = screenKeys("text fields");
    if (!takesKey(fieldKeys, keyText)) return nullptr;
    if (keyText == key::enter) return "";
    if (keyText == key::ctrlQ) return "CTRLQ";
    if (keyText == key::f10) return "F10";
    if (keyText == key::tab || keyText == key::down) return "TAB";
    if (keyText == key::shiftTab || keyText == key::up) return "BACKTAB";
    if (keyText == key::escape) return "ESC";
    return nullptr;
}

// Positions are 1 to width, as the user sees them; `at` turns one into an index.
struct Field {
    std::string& text;
    int width;
    char& at(int position) { return text[static_cast<std::size_t>(position - 1)]; }
    bool blankAt(int position) { return at(position) == ' '; }
};

// The first non-blank after a blank met at or after the cursor; the cursor
// stays when there is none.
int wordRight(Field& f, int c) {
    bool blankSeen = false;
    for (int i = c; i <= f.width; ++i) {
        if (f.blankAt(i)) {
            blankSeen = true;
        } else if (blankSeen) {
            return i;
        }
    }
    return c;
}

// Back to the start of the word before: the scan stops one place after the
// second blank it meets (the one at the cursor counts), or at position 1.
int wordLeft(Field& f, int c) {
    int blanks = 0;
    for (int i = c; i >= 1; --i) {
        if (f.blankAt(i)) ++blanks;
        if (i == 1) return 1;
        if (blanks == 2) return i + 1;
    }
    return 1;
}

// Characters from `position` + 1 to the end move one place left; the field
// ends in a blank.
void closeUp(Field& f, int position) {
    for (int i = position; i < f.width; ++i) f.at(i) = f.at(i + 1);
    f.at(f.width) = ' ';
}

// The part of the field on the screen: all of it, or, for a field that
// would reach past column 80, the columns up to 80, following the cursor.
struct Window {
    int first = 1;  // the field position shown in the field's column
    int width = 0;
};

void follow(Window& w, int c) {
    if (c < w.first) w.first = c;
    if (c > w.first + w.width - 1) w.first = c - w.width + 1;
}

// Draws the field and the cursor cell, and leaves the cursor on that cell,
// where the terminal shows it.
void draw(const ConsoleValues& s, Field& f, const Window& w, float row, float column, int c, bool insert) {
    locate(row, column);
    setColour(0, 7);
    const bool whole = w.width == f.width;
    printText(f.text.substr(static_cast<std::size_t>(w.first - 1), static_cast<std::size_t>(w.width)), Ending::None);
    setColour(3, 0);
    if (whole) printText("");
    const double cursorColumn = static_cast<double>(column) + (c - w.first);
    locate(row, cursorColumn);
    if (s.displayMode == "MONO") {
        setColour(9, 9);
    } else if (insert) {
        setColour(0, 12);
    } else {
        setColour(0, 10);
    }
    printText(std::string(1, f.at(c)), Ending::None);
    locate(row, cursorColumn);
}

}  // namespace

std::string editField(ConsoleValues& s, std::string& text, float&& row, float&& column) {
    float givenRow = row;
    float givenColumn = column;
    return editField(s, text, givenRow, givenColumn);
}

// A field of no width has nothing to edit: it ends at once as if by Enter,
// without reading a key.
std::string editField(ConsoleValues& s, std::string& text, float& row, float& column) {
    if (row == 0) row = static_cast<float>(cursorRow());
    if (column == 0) column = static_cast<float>(cursorColumn());
    const TypingText typing;
    Field f{text, static_cast<int>(text.size())};
    const std::string started = text;
    int c = 1;
    bool insert = false;
    const char* exitWord = f.width == 0 ? "" : nullptr;
    Window window;
    // A column that is no number starts the field where locate puts it: column 1.
    const int firstColumn = wholeClamped(static_cast<double>(column), 1, screenColumns, 1);
    window.width = std::min(f.width, screenColumns + 1 - firstColumn);

    while (!exitWord) {
        if (c < 1) c = 1;
        if (c > f.width) c = f.width;
        follow(window, c);
        draw(s, f, window, row, column, c, insert);

        std::string keyText = waitKeyText();
        if (keyText.empty()) continue;
        exitWord = exitWordOf(keyText);
        if (exitWord) {
            // Esc abandons the edit: the field goes back to what it held.
            if (keyText == key::escape) text = started;
            break;
        }

        if (keyText == key::right) {
            ++c;
        } else if (keyText == key::left) {
            --c;
        } else if (keyText == key::ins) {
            insert = !insert;
        } else if (keyText == key::ctrlRight) {
            c = wordRight(f, c);
        } else if (keyText == key::ctrlLeft) {
            c = wordLeft(f, c);
        } else if (keyText == key::backspace) {
            if (c > 1) {
                closeUp(f, c - 1);
                --c;
            }
        } else if (keyText == key::del) {
            closeUp(f, c);
        } else if (keyText == key::ctrlY) {
            f.text.assign(static_cast<std::size_t>(f.width), ' ');
        } else if (keyText == key::home) {
            c = 1;
        } else if (keyText == key::end) {
            // Just after the text (the last position when the field is full).
            c = static_cast<int>(withoutTrailingBlanks(f.text).size()) + 1;
        } else if (keyText[0] == '\0') {
            // Any other extended key is no character: it is not typed.
        } else if (static_cast<unsigned char>(keyText[0]) < ' ' || keyText[0] == '\x7f') {
            // Nor is a control character: in a name it would make a file
            // that no listing takes.
        } else {
            // Any other key is typed.
            if (insert) {
                for (int i = f.width; i > c; --i) f.at(i) = f.at(i - 1);
            }
            f.at(c) = keyText[0];
            ++c;
        }
    }

    s.resultText = exitWord;
    setColour(7, 0);
    // The cursor goes where the field's line end puts it, on the next row.
    if (f.width > 0) printText("");
    return withoutTrailingBlanks(text);
}

}  // namespace pd
