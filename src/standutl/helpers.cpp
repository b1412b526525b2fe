// Small prompts and helpers of the console library: the menu key prompt,
// the blank screen, titles and the prompt row.
#include "format/texts.h"
#include "standutl/helpers.h"

#include "console/console.h"
#include "format/texts.h"

namespace pd {

namespace {

// An extended key (NUL and a code) or a lone NUL: never a menu key. Its code
// byte alone must not be taken for a letter (NUL "Q" is PgDn, NUL "S" is Del).
bool isExtendedKey(const std::string& keyText) { return keyText.empty() || keyText[0] == '\0'; }

}  // namespace

std::string getMenuKey(std::string_view allowedKeys) {
    for (;;) {
        std::string keyText = waitKeyText();
        if (isExtendedKey(keyText)) continue;
        keyText = upperCase(keyText);
        if (keyText == "Q") {
            clearScreen();
            endProgram(0);
        }
        if (keyText == "+") {
            blankScreen();
            return "";
        }
        if (allowedKeys.find(keyText) != std::string_view::npos) return keyText;
    }
}

// The key that ends the blank screen is read whole, so that the code byte of
// an extended key is not left waiting to be taken for a key of its own.
void blankScreen() {
    setPrintRegion();
    clearScreen();
    std::string keyText = waitKeyText();
    if (keyText == "Q" || keyText == "q") endProgram(0);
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
