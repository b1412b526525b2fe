// The vertical list selector: one option per row from a screen position, the
// highlighted one in reverse colours, moved with Up, Down, Home, End, a digit
// or a first letter, chosen with Enter, Tab, Shift+Tab or F10.
#include "standutl/list_selector.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "standutl/choice_keys.h"
#include "console/console.h"
#include "standutl/helpers.h"
#include "standutl/option_chooser.h"
#include "format/whole.h"

namespace pd {

namespace {

// The last row a list may use: a line end on row 25 would scroll the screen.
constexpr int lastListRow = 24;

// A colour given as a single: rounded, kept within the palette; a value that
// is no number gives the fallback.
int colourOf(float value, int fallback) {
    if (!std::isfinite(value)) return fallback;
    return wholeClamped(static_cast<double>(value), 0, 15, fallback);
}

// The screen row or column that locate gives for a coordinate passed as a single.
int screenCoordinateOf(double value, int limit) {
    if (!std::isfinite(value)) return 1;
    return wholeClamped(value, 1, limit, 1);
}

struct ListLayout {
    double row = 1;
    double column = 1;
    int foreground = 7;
    int background = 0;
    // Options shown at once; when the list has more, it shows a window of
    // them that follows the highlight, each option padded to `width` so that
    // a shorter option covers a longer one that scrolled away.
    int visible = 0;
    int width = 0;
    // Columns from the list's column to column 80: a longer option is cut
    // there, so that it never runs on into the next row.
    int room = screenColumns;
};

void drawList(const ListLayout& layout, const std::vector<std::string>& options, int selected, int top) {
    const int count = static_cast<int>(options.size());
    const bool window = count > layout.visible;
    for (int shown = 0; shown < layout.visible && top + shown <= count; ++shown) {
        const int i = window ? top + shown : shown + 1;
        const std::string text = options[static_cast<std::size_t>(i) - 1].substr(0, static_cast<std::size_t>(layout.room));
        locate(layout.row + shown, layout.column);
        if (i == selected)
            setColour(layout.background, layout.foreground);
        else
            setColour(layout.foreground, layout.background);
        if (window && static_cast<int>(text.size()) < layout.width) {
            printText(text, Ending::None);
            setColour(layout.foreground, layout.background);
            printText(std::string(static_cast<std::size_t>(layout.width) - text.size(), ' '));
        } else {
            printText(text);
        }
        setColour(layout.foreground, layout.background);
    }
}

void leave(ConsoleValues& s, float number, const std::vector<std::string>& options, int selected) {
    s.optionNumber = number;
    s.resultText = optionText(options, selected);
    s.listForeground = 0;
    s.listBackground = 0;
}

}  // namespace

void chooseFromList(ConsoleValues& s, std::string_view optionsText, float row, float column, float /*style*/,
                    const std::function<void()>& redraw) {
    if (s.listForeground == 0) s.listForeground = 7;
    const std::vector<std::string> options = splitOptions(optionsText);
    const int count = static_cast<int>(options.size());

    ListLayout layout;
    layout.row = row;
    layout.column = column;
    layout.foreground = colourOf(s.listForeground, 7);
    layout.background = colourOf(s.listBackground, 0);
    layout.visible = std::max(1, lastListRow - screenCoordinateOf(row, screenRows) + 1);
    const int firstColumn = screenCoordinateOf(column, screenColumns);
    for (const std::string& option : options) layout.width = std::max(layout.width, static_cast<int>(option.size()));
    layout.room = screenColumns + 1 - firstColumn;
    layout.width = std::min(layout.width, layout.room);

    int selected = preselectedOption(s.optionNumber, count);
    int top = 1;
    for (;;) {
        if (selected >= 1 && selected <= count) {
            if (selected < top) top = selected;
            if (selected >= top + layout.visible) top = selected - layout.visible + 1;
        }
        drawList(layout, options, selected, top);
        s.resultText = readChoiceKey();
        const std::string& k = s.resultText;
        if (!choiceKeyTaken(k)) continue;
        if (k == "Q") {
            quitProgram(s);
            continue;
        }
        if (k == "+") {
            blankScreen(s);
            if (redraw) redraw();
            continue;
        }
        if (k == key::enter || k == key::tab || k == key::shiftTab || k == key::f10) {
            leave(s, static_cast<float>(selected), options, selected);
            return;
        }
        if (k == key::pgUp || k == key::pgDn) {
            leave(s, k == key::pgUp ? 98 : 99, options, selected);
            return;
        }
        moveChoice(k, key::up, key::down, options, selected);
    }
}

}  // namespace pd
