#include "console/console.h"

#include <algorithm>
#include <cmath>

#include "format/columns.h"
#include "format/whole.h"

namespace pd {

namespace {

Console theConsole;

ConsoleBackend& backendOf(Console& c) {
    if (!c.backend) throw std::logic_error("console has no backend");
    return *c.backend;
}

// Rounds a screen coordinate to nearest with ties to even, kept on the screen.
int roundCoordinate(double value, int limit) {
    if (!std::isfinite(value)) return 1;
    return wholeClamped(value, 1, limit, 1);
}

void scrollRegion(Console& c) {
    for (int r = c.regionTop; r < c.regionBottom; ++r) c.cells[r - 1] = c.cells[r];
    c.cells[c.regionBottom - 1].fill(Cell{' ', static_cast<unsigned char>(c.foreground),
                                          static_cast<unsigned char>(c.background)});
}

// Moves the cursor to column 1 of the next row, scrolling the print region
// when the cursor would leave its bottom row.
void advanceRow(Console& c) {
    c.column = 1;
    if (c.row == c.regionBottom) {
        scrollRegion(c);
    } else if (c.row < screenRows) {
        ++c.row;
    }
}

void putCharacter(Console& c, char ch) {
    c.cells[c.row - 1][c.column - 1] =
        Cell{static_cast<unsigned char>(ch), static_cast<unsigned char>(c.foreground),
             static_cast<unsigned char>(c.background)};
    if (c.column == screenColumns) {
        advanceRow(c);
        c.wrapped = true;
    } else {
        ++c.column;
        c.wrapped = false;
    }
}

void lineEnd(Console& c) {
    if (!c.wrapped) advanceRow(c);
    c.wrapped = false;
}

void writeBlanks(Console& c, int count) {
    for (int i = 0; i < count; ++i) putCharacter(c, ' ');
}

}  // namespace

std::string Console::rowText(int r) const {
    std::string text;
    for (const Cell& cell : cells.at(r - 1)) text += static_cast<char>(cell.ch);
    return text;
}

Console& console() { return theConsole; }

void resetConsole(ConsoleBackend* backend) {
    theConsole = Console{};
    theConsole.backend = backend;
}

void clearScreen() {
    Console& c = theConsole;
    Cell blank{' ', static_cast<unsigned char>(c.foreground), static_cast<unsigned char>(c.background)};
    for (int r = c.regionTop; r <= c.regionBottom; ++r) c.cells[r - 1].fill(blank);
    c.row = c.regionTop;
    c.column = 1;
    c.wrapped = false;
}

void locate(std::optional<double> row, std::optional<double> column) {
    Console& c = theConsole;
    if (row) c.row = roundCoordinate(*row, screenRows);
    if (column) c.column = roundCoordinate(*column, screenColumns);
    c.wrapped = false;
}

int cursorRow() { return theConsole.row; }
int cursorColumn() { return theConsole.column; }

void setColour(int foreground) { theConsole.foreground = std::clamp(foreground, 0, 15); }

void setColour(int foreground, int background) {
    setColour(foreground);
    theConsole.background = std::clamp(background, 0, 15);
}

void printText(std::string_view text, Ending ending) {
    Console& c = theConsole;
    // The text goes into the grid a row's run at a time; the cursor ends
    // where putCharacter, one character after another, leaves it.
    const auto fg = static_cast<unsigned char>(c.foreground);
    const auto bg = static_cast<unsigned char>(c.background);
    while (!text.empty()) {
        const std::size_t room = static_cast<std::size_t>(screenColumns - c.column + 1);
        const std::size_t n = std::min(room, text.size());
        Cell* at = &c.cells[static_cast<std::size_t>(c.row - 1)][static_cast<std::size_t>(c.column - 1)];
        for (std::size_t i = 0; i < n; ++i) at[i] = Cell{static_cast<unsigned char>(text[i]), fg, bg};
        text.remove_prefix(n);
        if (n == room) {
            advanceRow(c);
            c.wrapped = true;
        } else {
            c.column += static_cast<int>(n);
            c.wrapped = false;
        }
    }
    switch (ending) {
        case Ending::LineEnd: lineEnd(c); break;
        case Ending::None: break;
        case Ending::NextZone: nextZone(); break;
    }
}

void tabTo(int column) {
    Console& c = theConsole;
    column = std::clamp(column, 1, screenColumns);
    if (c.column > column) {
        lineEnd(c);
        writeBlanks(c, column - 1);
    } else {
        writeBlanks(c, column - c.column);
    }
}

void nextZone() {
    Console& c = theConsole;
    int target = nextZoneStart(c.column);
    if (target > screenColumns) {
        lineEnd(c);
    } else {
        writeBlanks(c, target - c.column);
    }
}

void setPrintRegion(int top, int bottom) {
    Console& c = theConsole;
    c.regionTop = std::clamp(top, 1, screenRows);
    c.regionBottom = std::clamp(bottom, c.regionTop, screenRows);
    // A cursor inside the new region stays where it is (the calculation keeps
    // its "Calculating..." line above its progress lines); one outside it
    // moves to the region's first row so that printing starts inside it.
    if (c.row < c.regionTop || c.row > c.regionBottom) {
        c.row = c.regionTop;
        c.column = 1;
        c.wrapped = false;
    }
}

void setPrintRegion() { setPrintRegion(1, screenRows); }

void presentScreen() {
    if (!theConsole.backend) return;
    theConsole.backend->present(theConsole);
    theConsole.shownAt = std::chrono::steady_clock::now();
}

void presentScreenAtMostEvery(double seconds) {
    const auto since = std::chrono::steady_clock::now() - theConsole.shownAt;
    if (since >= std::chrono::duration<double>(seconds)) presentScreen();
}

namespace {
// Takes the keys a backend gave; the backend showed the model while it
// looked for them.
void takeKeys(Console& c, const std::string& bytes) {
    c.shownAt = std::chrono::steady_clock::now();
    for (char b : bytes) c.keys.push_back(b);
}
}  // namespace

std::string readKey() {
    Console& c = theConsole;
    if (c.keys.empty()) takeKeys(c, backendOf(c).pollKeys(c));
    if (c.keys.empty()) return "";
    std::string text(1, c.keys.front());
    c.keys.pop_front();
    if (text[0] == '\0' && !c.keys.empty()) {
        text += c.keys.front();
        c.keys.pop_front();
    }
    return text;
}

char waitKey() {
    Console& c = theConsole;
    while (c.keys.empty()) takeKeys(c, backendOf(c).awaitKeys(c, -1));
    char ch = c.keys.front();
    c.keys.pop_front();
    return ch;
}

std::string waitKeyText() {
    Console& c = theConsole;
    while (c.keys.empty()) takeKeys(c, backendOf(c).awaitKeys(c, -1));
    return readKey();
}

void pause(double seconds) {
    Console& c = theConsole;
    if (c.keys.empty()) {
        if (!(seconds > 0)) {
            while (c.keys.empty()) takeKeys(c, backendOf(c).awaitKeys(c, -1));
        } else {
            takeKeys(c, backendOf(c).awaitKeys(c, seconds));
        }
    }
    // The key that ends a pause is the pause's own: used up here, it is
    // never taken for the answer to whatever screen comes next.
    if (!c.keys.empty()) readKey();
}

void makeSound(double, double) {
    if (theConsole.backend) theConsole.backend->bell();
}

void endProgram(int status) { throw ProgramEnd{status, ""}; }

}  // namespace pd
