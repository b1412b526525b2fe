// The text file viewer: loads up to 1000 lines of a text file and pages and
// scrolls through them, finds a text, prints the file and lays a column ruler
// over the top row.
#include "standutl/text_viewer.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfs.h"
#include "platform/printer.h"
#include "format/numbers.h"
#include "console/console.h"
#include "console/key_table.h"
#include "standutl/field_editor.h"
#include "format/texts.h"
#include "standutl/helpers.h"
#include "standutl/option_chooser.h"

namespace pd {

namespace {

constexpr int maxLines = 1000;
constexpr int pageLines = 21;
constexpr int printerLineWidth = 132;
constexpr std::size_t searchWidth = 30;
// Far beyond any line; keeps the horizontal offset clear of overflow.
constexpr int maxOffset = 1000000000;
constexpr char formFeed = '\x0c';
constexpr char formFeedGlyph = static_cast<char>(174);

const std::string ruler = "....5....A....5....B....5....C....5....D....5....E....5....F....5....G....5....H";
const std::string keyLine = "PgUp PgDn Home End Esc  P=Print F=Find ";
const std::string searchPrompt = "Search string [ABORT SEARCH] ";

struct Viewer {
    std::vector<std::string> lines;  // line n is lines[n - 1]
    int top = 1;
    int bottom = 1;
    int offset = 0;  // R: 0 and 1 both show a line from its first character
    int hitLine = 0;
    bool rulerRequested = false;
    std::string searchText = std::string(searchWidth, ' ');

    int last() const { return static_cast<int>(lines.size()); }
    const std::string& line(int n) const { return lines[static_cast<std::size_t>(n - 1)]; }
};

// A name that cannot name a file (a NUL in it, a ".." above the root) is a
// missing file like any other.
bool fileThere(std::string_view name) {
    try {
        return fileExists(name);
    } catch (const PlatformError&) {
        return false;
    }
}

// Shows the counter and the first 20 lines while reading. An empty file
// gives one empty line, so that the page always has a line to show. The
// counter is drawn when the screen is shown (every 100 lines), when the
// reading ends and when it fails: a count drawn between those would be
// drawn over before anybody saw it.
void load(Viewer& v, std::string_view fileName) {
    DosFile file = openFile(fileName, FileMode::Read);
    clearScreen();
    auto showCount = [](int n) {
        locate(22, 1);
        printText("Read in line: " + printedNumber(n));
    };
    int n = 1;
    try {
        for (;; ++n) {
            std::string text = atEnd(file) ? std::string() : readLine(file);
            // Few lines hold a form feed: the search finds none in most.
            for (std::size_t at = text.find(formFeed); at != std::string::npos; at = text.find(formFeed, at + 1))
                text[at] = formFeedGlyph;
            if (n < pageLines) {
                locate(n, 1);
                printText(std::string_view(text).substr(0, screenColumns));
            }
            v.lines.push_back(std::move(text));
            if (n % 100 == 0) {
                showCount(n);
                presentScreen();
            }
            if (n == maxLines || atEnd(file)) break;
        }
    } catch (...) {
        showCount(n);
        throw;
    }
    showCount(n);
    closeFile(file);
}

// The 80 columns of a line shown at the horizontal offset (a view of the
// line held: nothing is copied to draw it).
std::string_view shownPart(const Viewer& v, const std::string& text) {
    std::size_t from = v.offset > 1 ? static_cast<std::size_t>(v.offset - 1) : 0;
    return from < text.size() ? std::string_view(text).substr(from, screenColumns) : std::string_view();
}

// The status text goes to column 60, on the next row when the key line has
// passed it. One longer than the 21 columns from there starts further left,
// so that it ends in column 80, or, when the text before it leaves no room
// for that, on the next row: running on into row 25 would scroll the page
// away.
void placeStatus(std::size_t length) {
    const int rowOfText = cursorRow();
    const int endOfText = cursorColumn();
    tabTo(60);
    const int room = screenColumns + 1 - cursorColumn();
    if (static_cast<int>(length) <= room) return;
    const int fromEnd = std::max(1, screenColumns + 1 - static_cast<int>(length));
    if (cursorRow() != rowOfText) {
        locate(cursorRow(), fromEnd);
    } else if (endOfText <= fromEnd) {
        locate(cursorRow(), fromEnd);
    } else {
        // No room after the text on its row: the next row, as for a key line past column 60.
        locate(cursorRow() + 1, std::min(60, fromEnd));
    }
}

// Each line is drawn in its own colours and the normal colours follow it, so
// that a hit on the bottom line does not tint the texts after it.
void showPage(Viewer& v) {
    if (v.top > v.last() || v.top < 1) v.top = 1;
    v.bottom = std::min(v.top + pageLines - 1, v.last());

    clearScreen();
    for (int i = v.top; i <= v.bottom; ++i) {
        if (i == v.hitLine)
            setColour(0, 3);
        else
            setColour(7, 0);
        printText(shownPart(v, v.line(i)));
        setColour(7, 0);
    }
    if (v.bottom == v.last()) {
        setColour(2);
        printText("[End of file]");
        setColour(7);
    }

    if (v.rulerRequested) {
        locate(1, 1);
        std::string text = ruler;
        if (v.offset > 0) {
            std::string number = trimmedNumberText(v.offset);
            text.replace(0, std::min(number.size(), text.size()), number.substr(0, text.size()));
        }
        printText(text);
        v.rulerRequested = false;
    }

    locate(23, 1);
    printText(keyLine, Ending::None);
    if (!v.searchText.empty() && v.searchText[0] != ' ') {
        setColour(3);
        printText("(" + withoutTrailingBlanks(v.searchText) + ") ", Ending::None);
        setColour(7);
        printText("F3=Next", Ending::None);
    }

    setColour(3);
    std::string status = trimmedNumberText(v.top) + "-" + trimmedNumberText(v.bottom) + " of " +
                         trimmedNumberText(v.last());
    if (v.offset > 0) status += " R:" + trimmedNumberText(v.offset);
    placeStatus(status.size());
    printText(status);
    setColour(7);
}

// The first line from `start` on that holds the search text without its
// trailing blanks becomes the hit, shown on the page's eleventh row. An
// all-blank search text finds the first line that is not empty.
void search(Viewer& v, int start) {
    std::string wanted = withoutTrailingBlanks(v.searchText);
    for (int i = std::max(start, 1); i <= v.last(); ++i) {
        const std::string& text = v.line(i);
        bool found = wanted.empty() ? !text.empty() : text.find(wanted) != std::string::npos;
        if (found) {
            v.hitLine = i;
            v.top = i - 10;
            return;
        }
    }
}

void find(ConsoleValues& s, Viewer& v) {
    clearPromptLine();
    printText(searchPrompt, Ending::None);
    if (v.searchText.size() < searchWidth) v.searchText.resize(searchWidth, ' ');
    editField(s, v.searchText, 0, 0);
    // Esc leaves the search text as it was and finds nothing.
    if (s.resultText == "ESC") return;
    int start = v.hitLine == 0 ? v.top : v.hitLine + 1;
    v.hitLine = 0;
    search(v, start);
}

// The prompt row tells where the text went, or why it could not go; the
// viewer goes on after a key.
void print(const Viewer& v) {
    try {
        printToPrinter(v.lines, printerLineWidth);
    } catch (const PlatformError& e) {
        showPromptError(e.what());
        return;
    }
    showPromptError("Printed " + std::to_string(v.lines.size()) + (v.lines.size() == 1 ? " line" : " lines") +
                        " to " + printerName(),
                    2);
}

}  // namespace

void viewTextFile(ConsoleValues& s, std::string_view fileName) {
    if (fileName.empty() || !fileThere(fileName)) return;
    Viewer v;
    load(v, fileName);

    // The viewer acts only on the keys the key table lists for it.
    const ScreenKeys& viewerKeys = screenKeys("profile viewer");
    for (;;) {
        showPage(v);
        std::string keyText = waitKeyText();
        if (!takesKey(viewerKeys, keyText)) continue;
        std::string upper = upperCase(keyText);
        if (upper == "Q") {
            quitProgram(s);
        } else if (keyText == key::escape) {
            return;
        } else if (keyText == key::pgDn) {
            v.top = v.bottom + 1;
        } else if (keyText == key::pgUp) {
            v.top -= pageLines;
        } else if (keyText == key::down) {
            ++v.top;
        } else if (keyText == key::up) {
            --v.top;
        } else if (keyText == key::home) {
            v.top = 1;
            v.offset = 0;
        } else if (keyText == key::end) {
            v.top = v.last() - (pageLines - 1);
            v.offset = 0;
        } else if (keyText == key::right) {
            v.offset = std::min(v.offset + 1, maxOffset);
        } else if (keyText == key::left) {
            v.offset = std::max(v.offset - 1, 0);
        } else if (keyText == key::ctrlRight) {
            v.offset = std::min(v.offset + 40, maxOffset);
        } else if (keyText == key::ctrlLeft) {
            v.offset = std::max(v.offset - 40, 0);
        } else if (upper == "F") {
            find(s, v);
        } else if (keyText == key::ctrlF3 || keyText == key::f3) {
            // Find next: the key line calls it F3, and few terminals send Ctrl+F3.
            search(v, v.hitLine + 1);
        } else if (upper == "P") {
            print(v);
        } else if (upper == "R") {
            v.rulerRequested = true;
        }
    }
}

}  // namespace pd
