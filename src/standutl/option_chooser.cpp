// The one-line option chooser on the prompt row: the options side by side,
// the highlighted one in reverse, moved with the arrow keys, Home, End, a
// digit or a first letter, chosen with Enter.
#include "standutl/option_chooser.h"

#include <string>
#include <vector>

#include "standutl/choice_keys.h"
#include "console/console.h"
#include "standutl/helpers.h"

namespace pd {

namespace {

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

}  // namespace

void chooseOption(ConsoleValues& s, std::string_view optionsText) {
    if (optionsText.size() > longestOptionsText) {
        clearScreen();
        printText("Error: option string too long");
        printText(optionsText);
        endProgram(1);
    }
    const std::vector<std::string> options = splitOptions(optionsText);
    const int count = static_cast<int>(options.size());
    int selected = preselectedOption(s.optionNumber, count);

    for (;;) {
        drawOptions(options, selected);
        s.resultText = readChoiceKey();
        const std::string& k = s.resultText;
        if (k == "Q") {
            setPrintRegion();
            clearScreen();
            endProgram(0);
        }
        if (k == "+") {
            blankScreen();
            continue;
        }
        if (k == key::enter || k == key::pgUp || k == key::pgDn) {
            s.optionNumber = static_cast<float>(k == key::enter ? selected : k == key::pgUp ? 98 : 99);
            s.resultText = optionText(options, selected);
            return;
        }
        moveChoice(k, key::left, key::right, options, selected);
    }
}

}  // namespace pd
