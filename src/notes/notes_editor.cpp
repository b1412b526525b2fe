// The notes editor with its loader and saver.
//
// The editor works on lines of at least W characters: every line is padded
// with blanks to W when the text area is drawn. Insert mode keeps typed text
// in columns 1 .. W - 1; typing in column W wraps the last word to the next
// line, and so does an insert into a line that is full up to column W - 1;
// on line N, which has no line below, what would be pushed past column W is
// lost only after the question. A line longer than W (written by another editor) keeps its characters
// beyond W: they are not shown, move with their line (insert, Backspace and
// Del shift them too) and are saved whole; nothing of them is ever lost.
#include "notes/notes_editor.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "format/numbers.h"
#include "console/console.h"
#include "format/texts.h"
#include "standutl/helpers.h"
#include "standutl/option_chooser.h"
#include "format/whole.h"

namespace pd {

namespace {

constexpr std::size_t loadedLineWidth = 80;
const std::string statusText = "F10=Done, ^Q=Abandon  v";
const std::string lossQuestion = "NOTE: Last line will be lost (Y/N)";
const std::string errorOptions = "Save text after error/Abandon after error";
constexpr unsigned char fullBlock = 219;
// The position text "R:.. C:.." fills the last 13 columns of the status row.
constexpr int positionWidth = 13;

// A single argument used as a whole number: rounded to nearest (a half to the
// even neighbour) and checked before it becomes an integer.
int wholeArgument(float value, int lowest, int highest, const char* what) {
    if (!std::isfinite(value)) throw std::invalid_argument(std::string("notes editor: ") + what + " is not a number");
    const std::optional<int> whole = wholeWithin(static_cast<double>(value), lowest, highest);
    if (!whole) throw std::invalid_argument(std::string("notes editor: ") + what + " out of range");
    return *whole;
}

// Entries 0 .. n exist afterwards; new entries are empty lines.
void ensureLines(ConsoleValues& s, int n) {
    if (s.lineBuffer.size() < static_cast<std::size_t>(n) + 1) s.lineBuffer.resize(static_cast<std::size_t>(n) + 1);
}

bool allBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The part of a text from 1-based column `from` with at most `count`
// characters (all of the rest when count is npos); "" beyond the end.
std::string columns(const std::string& text, int from, std::size_t count = std::string::npos) {
    std::size_t start = static_cast<std::size_t>(from - 1);
    return start >= text.size() ? std::string() : text.substr(start, count);
}

struct Editor {
    ConsoleValues& s;
    int lines;   // N
    int top;     // R
    int left;    // C
    int width;   // W
    int line = 1;
    int column = 1;
    bool insertMode = true;
    bool redrawPending = true;

    std::string& text(int i) { return s.lineBuffer[static_cast<std::size_t>(i)]; }
    std::string& current() { return text(line); }
    int statusRow() const { return top + lines; }
    int screenRow(int i) const { return top - 1 + i; }

    void pad(std::string& t) const {
        if (t.size() < static_cast<std::size_t>(width)) t.resize(static_cast<std::size_t>(width), ' ');
    }
    std::string blankLine() const { return std::string(static_cast<std::size_t>(width), ' '); }
    char at(const std::string& t, int col) const {
        return col >= 1 && static_cast<std::size_t>(col) <= t.size() ? t[static_cast<std::size_t>(col - 1)] : ' ';
    }

    // Writes a text on a row of the area, cut to the area's columns, so that
    // nothing is ever written beside the area or wraps onto the next row.
    void put(int row, int col, std::string text, int fg, int bg) const {
        int right = left + width - 1;
        if (col < left) {
            std::size_t skip = static_cast<std::size_t>(left - col);
            text = skip >= text.size() ? std::string() : text.substr(skip);
            col = left;
        }
        if (col > right) return;
        text = text.substr(0, static_cast<std::size_t>(right - col + 1));
        if (text.empty()) return;
        locate(row, col);
        setColour(fg, bg);
        printText(text, Ending::None);
    }

    void drawLine(int i) {
        pad(text(i));
        put(screenRow(i), left, text(i).substr(0, static_cast<std::size_t>(width)), 0, 7);
    }

    void fullRedraw() {
        for (int i = 1; i <= lines; ++i) drawLine(i);
        put(statusRow(), left, blankLine(), 3, 0);
        put(statusRow(), left, statusText + printedNumber(notesEditorVersion), 3, 0);
        redrawPending = false;
    }

    void drawCursor() {
        char ch = at(current(), column);
        int col = left - 1 + column;
        if (ch == ' ')
            put(screenRow(line), col, std::string(1, static_cast<char>(fullBlock)), insertMode ? 2 : 4, 0);
        else
            put(screenRow(line), col, std::string(1, ch), 0, insertMode ? 2 : 4);
        std::string position = "R:" + trimmedNumberText(line) + " C:" + trimmedNumberText(column);
        // Blanks after the position wipe the digits of a longer earlier one.
        position.resize(std::max(position.size(), static_cast<std::size_t>(positionWidth)), ' ');
        put(statusRow(), left + width - positionWidth, position, 3, 0);
        setColour(0, 7);
    }

    // The cell under the cursor in normal colours, before the cursor leaves it.
    void restore() { put(screenRow(line), left - 1 + column, std::string(1, at(current(), column)), 0, 7); }

    // Asks before a new line pushes text out of line N. True to go on.
    bool confirmLastLineLoss() {
        if (allBlank(text(lines))) return true;
        put(statusRow(), left, lossQuestion, 4, 0);
        // The whole key text is read, so that an extended key given as the
        // answer leaves no code character behind to be typed into the text.
        std::string answer = waitKeyText();
        redrawPending = true;
        return answer == "Y" || answer == "y";
    }

    // Asks before typing on line N pushes its end out of the area. True to go on.
    bool confirmOverflowLoss() {
        put(statusRow(), left, lossQuestion, 4, 0);
        std::string answer = waitKeyText();
        redrawPending = true;
        return answer == "Y" || answer == "y";
    }

    // Lines after line `after` (the cursor's line by default) move down one
    // place; the old line N is lost.
    void openLineBelow() { openLineBelow(line); }
    void openLineBelow(int after) {
        for (int i = lines; i > after + 1; --i) text(i) = text(i - 1);
    }

    // Longer than W, not counting trailing blanks.
    bool longLine(const std::string& t) const {
        return withoutTrailingBlanks(t).size() > static_cast<std::size_t>(width);
    }

    void nextWord() {
        bool seenBlank = false;
        for (int col = column; col <= width; ++col) {
            if (at(current(), col) == ' ') {
                seenBlank = true;
            } else if (seenBlank) {
                restore();
                column = col;
                return;
            }
        }
        if (line < lines) {
            restore();
            ++line;
            column = 1;
        }
    }

    void previousWord() {
        bool seenBlank = false;
        for (int col = column; col >= 1; --col) {
            if (at(current(), col) == ' ') {
                seenBlank = true;
            } else if (seenBlank) {
                int start = col;
                while (start > 1 && at(current(), start - 1) != ' ') --start;
                restore();
                column = start;
                return;
            }
        }
        if (line > 1) {
            restore();
            --line;
            column = width;
        }
    }

    // Enter. The part from the cursor on goes whole to the new line.
    void breakLine() {
        if (line == lines) return;
        if (!insertMode) {
            restore();
            ++line;
            column = 1;
            return;
        }
        if (!confirmLastLineLoss()) return;
        std::string head = columns(current(), 1, static_cast<std::size_t>(column - 1));
        std::string rest = columns(current(), column);
        openLineBelow();
        pad(rest);
        pad(head);
        text(line + 1) = rest;
        current() = head;
        ++line;
        column = 1;
        redrawPending = true;
    }

    // Backspace. The characters from the cursor to column W move one column
    // left and column W becomes a blank.
    void deleteLeft() {
        std::string& t = current();
        if (column > 1) {
            // Text beyond W moves with the rest; a line of W ends in a blank.
            t = columns(t, 1, static_cast<std::size_t>(column - 2)) + columns(t, column);
            pad(t);
            --column;
            redrawPending = true;
        } else if (allBlank(t)) {
            for (int i = line; i < lines; ++i) text(i) = text(i + 1);
            text(lines) = blankLine();
            redrawPending = true;
        }
    }

    // Del. Insert mode: the characters after the cursor up to column W move
    // left onto it; when there are none, the next line is joined on.
    void deleteHere() {
        std::string& t = current();
        if (!insertMode) {
            t[static_cast<std::size_t>(column - 1)] = ' ';
            if (column < width) ++column;
            redrawPending = true;
            return;
        }
        std::string rest = columns(t, column + 1);
        if (!allBlank(rest)) {
            t = columns(t, 1, static_cast<std::size_t>(column - 1)) + rest;
            pad(t);
            redrawPending = true;
            return;
        }
        makeSound(5000, 2);
        joinNextLine();
    }

    // The current line without its trailing blanks, one blank and as much of
    // the next line's start as fits in W columns; the next line keeps the rest.
    void joinNextLine() {
        if (line == lines) return;
        std::string head = withoutTrailingBlanks(current());
        int room = std::min(width - column - 1, width - static_cast<int>(head.size()) - 1);
        if (room <= 0) return;
        std::string& next = text(line + 1);
        current() = head + " " + columns(next, 1, static_cast<std::size_t>(room));
        next = columns(next, room + 1);
        redrawPending = true;
    }

    // Insert mode, column < W: the characters from the cursor to column W - 2
    // move right (the one in column W - 1 is lost) and c takes the cursor column.
    void insertAt(std::string& t, int col, char c) const {
        t = columns(t, 1, static_cast<std::size_t>(col - 1)) + c +
            columns(t, col, static_cast<std::size_t>(width - 1 - col)) + columns(t, width);
    }

    struct Position {
        int line;
        int column;
    };

    // Insert mode: `c` goes into column `col` (< W) of line `i`. A line longer
    // than W, and line N, take it whole, the rest of the line moving right. A
    // line full up to column W - 1 would lose a character: its last word goes
    // to a new line below instead, after the question when line N would be
    // lost. Returns where the cursor goes, or nothing when the user said no.
    std::optional<Position> insertInto(int i, int col, char c) {
        std::string& t = text(i);
        pad(t);
        if (!longLine(t) && at(t, width - 1) == ' ') {
            insertAt(t, col, c);
            return Position{i, col + 1};
        }
        std::string shifted = columns(t, 1, static_cast<std::size_t>(col - 1)) + c + columns(t, col);
        if (longLine(t)) {
            t = shifted;
            return Position{i, col + 1};
        }
        if (i == lines) {
            // Line N has no line below to take what is pushed past column W:
            // that is lost, and only after the question.
            if (withoutTrailingBlanks(shifted).size() > static_cast<std::size_t>(width) && !confirmOverflowLoss())
                return std::nullopt;
            t = shifted.substr(0, static_cast<std::size_t>(width));
            return Position{i, col + 1};
        }
        if (!confirmLastLineLoss()) return std::nullopt;
        const std::string head = withoutTrailingBlanks(shifted);
        std::size_t blank = columns(head, 1, static_cast<std::size_t>(width - 1)).rfind(' ');
        const int start = blank == std::string::npos ? width : static_cast<int>(blank) + 2;
        std::string moved = columns(head, start);
        t = columns(head, 1, static_cast<std::size_t>(start - 1));
        pad(t);
        openLineBelow(i);
        pad(moved);
        text(i + 1) = moved;
        redrawPending = true;
        if (col + 1 >= start) return Position{i + 1, col + 1 - start + 1};
        return Position{i, col + 1};
    }

    void typeCharacter(char c) {
        std::string& t = current();
        if (!insertMode) {
            t[static_cast<std::size_t>(column - 1)] = c;
            restore();
            drawLine(line);
            // After column W the cursor goes on at the start of the next line
            // (on line N it stays in column W), so it never leaves the area.
            if (column < width) {
                ++column;
            } else if (line < lines) {
                ++line;
                column = 1;
            }
            return;
        }
        if (column < width) {
            restore();
            std::optional<Position> to = insertInto(line, column, c);
            if (!to) return;
            const int typedOn = line;
            line = to->line;
            column = to->column;
            drawLine(typedOn);
            return;
        }
        if (line == lines) {
            t[static_cast<std::size_t>(width - 1)] = c;
            return;
        }
        if (c == ' ') {
            // The blank takes column 1 of the next line; a character there is
            // pushed right rather than overwritten.
            Position to{line + 1, 2};
            if (at(text(line + 1), 1) != ' ') {
                std::optional<Position> inserted = insertInto(line + 1, 1, ' ');
                if (!inserted) return;
                to = *inserted;
            }
            restore();
            line = to.line;
            column = to.column;
            pad(current());
            redrawPending = true;
            return;
        }
        wrapWord(c);
    }

    // Insert mode, column W of a line before N: the word left of the cursor
    // and the typed character start the next line.
    void wrapWord(char c) {
        if (!confirmLastLineLoss()) return;
        std::string& t = current();
        std::size_t blank = columns(t, 1, static_cast<std::size_t>(width - 1)).rfind(' ');
        // Without a blank left of the cursor only the typed character moves.
        int start = blank == std::string::npos ? width : static_cast<int>(blank) + 2;
        std::string before = columns(t, start, static_cast<std::size_t>(width - start));
        // A character in column W (or beyond) follows the typed one.
        std::string word = before + c + withoutTrailingBlanks(columns(t, width));
        t = columns(t, 1, static_cast<std::size_t>(start - 1));
        pad(t);
        openLineBelow();
        text(line + 1) = word;
        ++line;
        column = static_cast<int>(before.size()) + 2;
        redrawPending = true;
    }

    // Acts on one key; true when the editor is to be left.
    bool act(const std::string& k) {
        pad(current());
        if (k == key::down) {
            if (line < lines) {
                restore();
                ++line;
            }
        } else if (k == key::up) {
            if (line > 1) {
                restore();
                --line;
            }
        } else if (k == key::right) {
            if (column < width) {
                restore();
                ++column;
            }
            if (column == width && line < lines) {
                restore();
                ++line;
                column = 1;
            }
        } else if (k == key::left) {
            if (column > 1) {
                restore();
                --column;
            }
            if (column == 1 && line > 1) {
                restore();
                --line;
                column = width;
            }
        } else if (k == key::ctrlRight) {
            nextWord();
        } else if (k == key::ctrlLeft) {
            previousWord();
        } else if (k == key::home) {
            restore();
            column = 1;
        } else if (k == key::end) {
            restore();
            column = width;
        } else if (k == key::ctrlHome) {
            restore();
            line = 1;
            column = 1;
        } else if (k == key::ctrlEnd) {
            restore();
            line = lines;
            column = width;
        } else if (k == key::ctrlY) {
            restore();
            current() = blankLine();
            column = 1;
            redrawPending = true;
        } else if (k == key::enter) {
            breakLine();
        } else if (k == key::backspace) {
            deleteLeft();
        } else if (k == key::del) {
            deleteHere();
        } else if (k == key::ins) {
            insertMode = !insertMode;
        } else if (k == key::f10) {
            s.resultText = "";
            return true;
        } else if (k == key::ctrlQ) {
            s.resultText = "ABANDONED";
            return true;
        } else if (!k.empty()) {
            // Other extended keys and control characters (Tab, Esc, a line
            // feed) would put bytes into the text that break its lines or its
            // printing; they are ignored.
            unsigned char c = static_cast<unsigned char>(k[0]);
            if (c >= 32 && c != 127) typeCharacter(static_cast<char>(c));
        }
        return false;
    }

    void run() {
        for (;;) {
            if (redrawPending) fullRedraw();
            drawCursor();
            std::string k = waitKeyText();
            s.resultText = k;
            if (act(k)) return;
        }
    }
};

}  // namespace

void loadText(ConsoleValues& s, std::string_view fileName, float n) {
    const int count = wholeArgument(n, 0, maxTextLines, "line count");
    ensureLines(s, count);
    const std::string blanks(loadedLineWidth, ' ');
    if (!fileExists(fileName)) {
        for (int i = 1; i <= count; ++i) s.lineBuffer[static_cast<std::size_t>(i)] = blanks;
        s.resultText = "NO FILE";
        return;
    }
    // The lines are taken over only when the whole file could be read.
    std::vector<std::string> read;
    DosFile file = openFile(fileName, FileMode::Read);
    for (int i = 1; i <= count; ++i) read.push_back(atEnd(file) ? blanks : readLine(file));
    const bool overflow = !atEnd(file);
    closeFile(file);
    for (int i = 1; i <= count; ++i) s.lineBuffer[static_cast<std::size_t>(i)] = std::move(read[static_cast<std::size_t>(i - 1)]);
    s.resultText = overflow ? "OVERFLOW" : "";
}

void editText(ConsoleValues& s, float n, float r, float c, float w) {
    const int lines = wholeArgument(n, 1, screenRows - 1, "line count");
    const int top = wholeArgument(r, 1, screenRows, "first row");
    const int left = wholeArgument(c, 1, screenColumns, "first column");
    const int width = wholeArgument(w, 2, screenColumns, "width");
    const int status = top + lines;
    const int right = left + width - 1;
    // Writing the bottom right cell of the screen would scroll it.
    if (status > screenRows || right > screenColumns || (status == screenRows && right == screenColumns))
        throw std::invalid_argument("notes editor: text area off the screen");

    ensureLines(s, lines);
    const TypingText typing;
    Editor editor{s, lines, top, left, width};
    try {
        editor.run();
    } catch (const PlatformError&) {
        setColour(7, 0);
        clearPromptLine();
        s.optionNumber = 1;
        chooseOption(s, errorOptions);
        s.resultText = s.optionNumber == 1 ? "" : "ABANDONED";
    }
    setColour(7, 0);
}

void saveText(ConsoleValues& s, std::string_view fileName, float n) {
    const int count = wholeArgument(n, 0, maxTextLines, "line count");
    if (s.resultText == "ABANDONED") return;
    ensureLines(s, count);
    DosFile file = openFile(fileName, FileMode::Write);
    for (int i = 1; i <= count; ++i) writeText(file, s.lineBuffer[static_cast<std::size_t>(i)]);
    closeFile(file);
}

}  // namespace pd
