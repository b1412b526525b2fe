// Small prompts and helpers of the console library: the menu key prompt,
// the blank screen, titles and the prompt row.
#include "format/texts.h"
#include "standutl/helpers.h"

#include "console/console.h"
#include "console/console_values.h"
#include "standutl/option_chooser.h"
#include "format/texts.h"

namespace pd {

namespace {

// An extended key (NUL and a code) or a lone NUL: never a menu key. Its code
// byte alone must not be taken for a letter (NUL "Q" is PgDn, NUL "S" is Del).
bool isExtendedKey(const std::string& keyText) { return keyText.empty() || keyText[0] == '\0'; }

}  // namespace

std::string getMenuKey(std::string_view allowedKeys) {
    ConsoleValues nothingChanged;
    return getMenuKey(nothingChanged, allowedKeys);
}

std::string getMenuKey(ConsoleValues& s, std::string_view allowedKeys) {
    for (;;) {
        std::string keyText = waitKeyText();
        if (isExtendedKey(keyText)) continue;
        keyText = upperCase(keyText);
        if (keyText == "Q") {
            quitProgram(s);
            return "";  // the user stayed: the caller draws its screen again
        }
        if (keyText == "+") {
            blankScreen(s);
            return "";
        }
        if (allowedKeys.find(keyText) != std::string_view::npos) return keyText;
    }
}

void blankScreen() {
    ConsoleValues nothingChanged;
    blankScreen(nothingChanged);
}

// The key that ends the blank screen is read whole, so that the code byte of
// an extended key is not left waiting to be taken for a key of its own.
void blankScreen(ConsoleValues& s) {
    setPrintRegion();
    clearScreen();
    std::string keyText = waitKeyText();
    if (keyText == "Q" || keyText == "q") quitProgram(s);
}

void centreTitle(std::string_view text, int row, int colour) {
    int length = static_cast<int>(text.size());
    locate(row, 40 - length / 2);
    setColour(colour);
    printText(text);
}

void clearPromptLine() {
    locate(23, 1);
    printText(std::string(80, ' '));
    locate(23, 1);
}

}  // namespace pd
