// The one-line option chooser on the prompt row: the options side by side,
// the highlighted one in reverse, moved with the arrow keys, Home, End, a
// digit or a first letter, chosen with Enter.
#include "standutl/option_chooser.h"

#include <array>
#include <string>
#include <vector>

#include "standutl/choice_keys.h"
#include "console/console.h"
#include "standutl/helpers.h"

namespace pd {

namespace {

// Options count from 1 here, so a `selected` outside 1 to the number of options highlights none of
// them.
void drawOptions(const std::vector<std::string>& options, int selected) {
    clearPromptLine();
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (static_cast<int>(i) + 1 == selected)
            setColour(0, 7);
        else
            setColour(7, 0);
        printText(options[i], Ending::None);
        setColour(7, 0);
        printText(" ", Ending::None);
    }
    printText("");
}

// The chooser; `question` is the quit question itself, in which Q and +
// do nothing (a second Q must not answer it).
void runChooser(ConsoleValues& s, std::string_view optionsText, bool question) {
    // Tested before anything is drawn or read, so the exception leaves the screen and the shared
    // values as they were.
    if (optionsText.size() > longestOptionsText)
        throw OptionsTooLong("option string too long (" + std::to_string(optionsText.size()) + " characters, at most " +
                             std::to_string(longestOptionsText) + "): " + std::string(optionsText));
    const std::vector<std::string> options = splitOptions(optionsText);
    const int count = static_cast<int>(options.size());
    int selected = preselectedOption(s.optionNumber, count);

    for (;;) {
        drawOptions(options, selected);
        s.resultText = readChoiceKey();
        const std::string& k = s.resultText;
        if (!choiceKeyTaken(k)) continue;
        // Letting Q through here would call quitProgram again and nest a second question inside
        // the first.
        if ((k == "Q" || k == "+") && question) continue;
        if (k == "Q") {
            // Coming back means the user stayed; askNoFirst has then restored the screen and the
            // shared values, and the loop reads the next key.
            quitProgram(s);
            continue;
        }
        if (k == "+") {
            blankScreen(s);
            continue;
        }
        if (k == key::enter || k == key::pgUp || k == key::pgDn) {
            // `k` refers to `s.resultText`, so the number must be worked out before the next
            // statement overwrites the key. With "No/Yes" and Yes highlighted, Enter gives 2 and
            // PgDn gives 99, both with the text of Yes.
            s.optionNumber = static_cast<float>(k == key::enter ? selected : k == key::pgUp ? 98 : 99);
            s.resultText = optionText(options, selected);
            return;
        }
        moveChoice(k, key::left, key::right, options, selected);
    }
}

// What the quit question covers, put back when the user stays.
struct SavedScreen {
    std::array<std::array<Cell, screenColumns>, screenRows> cells;
    int row, column, foreground, background, regionTop, regionBottom;
    bool wrapped;
};

// The values are listed in the member order of SavedScreen; a member added or moved there must be
// matched here and in restoreScreen.
SavedScreen saveScreen() {
    const Console& c = console();
    return {c.cells, c.row, c.column, c.foreground, c.background, c.regionTop, c.regionBottom, c.wrapped};
}

void restoreScreen(const SavedScreen& saved) {
    Console& c = console();
    c.cells = saved.cells;
    c.row = saved.row;
    c.column = saved.column;
    c.foreground = saved.foreground;
    c.background = saved.background;
    c.regionTop = saved.regionTop;
    c.regionBottom = saved.regionBottom;
    c.wrapped = saved.wrapped;
}

const std::string quitQuestion = "Design not saved: quit anyway?";
const std::string quitOptions = "No/Yes";

}  // namespace

void chooseOption(ConsoleValues& s, std::string_view optionsText) { runChooser(s, optionsText, false); }

// The nested chooser works on the caller's ConsoleValues, so the option number and text are kept
// and put back whatever the answer. Only option 2 counts as yes: PgUp and PgDn (98 and 99) mean
// no. After a yes the question stays on the screen.
bool askNoFirst(ConsoleValues& s, std::string_view question) {
    const SavedScreen saved = saveScreen();
    const float optionNumber = s.optionNumber;
    const std::string resultText = s.resultText;
    setPrintRegion();
    locate(22, 1);
    setColour(4, 0);
    // The cut keeps the subtraction below from wrapping round; a question of 30 characters is
    // padded with 50 blanks to cover the row.
    const std::string_view shown = question.substr(0, screenColumns);
    printText(std::string(shown) + std::string(screenColumns - shown.size(), ' '), Ending::None);
    setColour(7, 0);
    s.optionNumber = 1;
    runChooser(s, quitOptions, true);
    const bool yes = s.optionNumber == 2;
    s.optionNumber = optionNumber;
    s.resultText = resultText;
    if (!yes) restoreScreen(saved);
    return yes;
}

bool mayReplaceDesign(ConsoleValues& s, std::string_view question) {
    // Any `designChanged` other than 1 gives true without asking.
    return s.designChanged != 1 || askNoFirst(s, question);
}

void quitProgram(ConsoleValues& s) {
    if (!mayReplaceDesign(s, quitQuestion)) return;
    setPrintRegion();
    clearScreen();
    endProgram(0);
}

}  // namespace pd
