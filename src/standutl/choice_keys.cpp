/*
 * Turns keys into moves of a highlighted option. Options are numbered from 1 while the vector
 * counts from 0, hence the subtractions of 1. Keys should come from readChoiceKey, because
 * letterKey knows capitals only.
 */
#include "standutl/choice_keys.h"

#include <cmath>

#include "console/console.h"
#include "console/key_table.h"
#include "format/texts.h"
#include "format/whole.h"

namespace pd {

std::vector<std::string> splitOptions(std::string_view text) {
    std::vector<std::string> options;
    for (;;) {
        std::size_t cut = text.find('/');
        // Without a further "/" cut is npos and substr takes all that is left. "A//B" gives "A",
        // "" and "B", and an empty text gives one empty option.
        options.emplace_back(text.substr(0, cut));
        if (cut == std::string_view::npos) return options;
        text.remove_prefix(cut + 1);
    }
}

int preselectedOption(float optionNumber, int count) {
    // With 4 options, 2.6 gives 3, while 9 is out of range and gives 1.
    return wholeWithin(static_cast<double>(optionNumber), 1, count).value_or(1);
}

std::string optionText(const std::vector<std::string>& options, int number) {
    if (number < 1 || number > static_cast<int>(options.size())) return "";
    return options[static_cast<std::size_t>(number) - 1];
}

std::string readChoiceKey() {
    std::string keyText = waitKeyText();
    // Upper-casing would alter an extended key's code byte: 0x67 would become 0x47, the code of
    // another key.
    if (!keyText.empty() && keyText[0] == '\0') return keyText;
    return upperCase(keyText);
}

bool choiceKeyTaken(const std::string& keyText) {
    static const ScreenKeys& everyMenu = screenKeys("every menu, chooser and list");
    static const ScreenKeys& choosers = screenKeys("option chooser (prompt row), lists");
    return takesKey(everyMenu, keyText) || takesKey(choosers, keyText) || digitKey(keyText) != 0 ||
           letterKey(keyText) != 0;
}

int digitKey(const std::string& keyText) {
    if (keyText.size() == 1 && keyText[0] >= '1' && keyText[0] <= '9') return keyText[0] - '0';
    return 0;
}

char letterKey(const std::string& keyText) {
    if (keyText.size() == 1 && keyText[0] >= 'A' && keyText[0] <= 'Z') return keyText[0];
    return 0;
}

int nextOptionStartingWith(const std::vector<std::string>& options, int current, char letter) {
    // The search does not wrap round. With Tank, Truck and Car, T moves from 1 to 2, and a second
    // T stays at 2.
    for (int i = current + 1; i <= static_cast<int>(options.size()); ++i) {
        const std::string& option = options[static_cast<std::size_t>(i) - 1];
        if (!option.empty() && option[0] == letter) return i;
    }
    return current;
}

void moveChoice(const std::string& k, const std::string& previous, const std::string& next,
                const std::vector<std::string>& options, int& selected) {
    const int count = static_cast<int>(options.size());
    if (k == previous) {
        if (selected > 1) --selected;
    } else if (k == next) {
        if (selected < count) ++selected;
    } else if (k == key::home) {
        selected = 1;
    } else if (k == key::end) {
        selected = count;
    } else if (int digit = digitKey(k)) {
        // The digit is taken as it is, even above count; optionText gives an empty text for such a
        // number.
        selected = digit;
    } else if (char letter = letterKey(k)) {
        selected = nextOptionStartingWith(options, selected, letter);
    }
}

}  // namespace pd
