// Small prompts and helpers of the console library: the menu key prompt,
// the blank screen, titles, the prompt row and tech-level codes.
#include "standutl/helpers.h"

#include <cmath>

#include "standutl/console.h"

namespace pd {

namespace {

char upperCaseOf(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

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

std::string upperCase(std::string_view text) {
    std::string result(text);
    for (char& ch : result) ch = upperCaseOf(ch);
    return result;
}

void codeToNumber(std::string_view code, float& value) {
    value = -99;
    if (code.size() != 1) return;
    std::size_t position = codeTable.find(upperCaseOf(code[0]));
    if (position != std::string_view::npos) value = static_cast<float>(position + 1);
}

// Numbers without a code character (NaN, negative, above 0 and rounding to
// 0, above 32) give "-99", the same text as a number above 32.
std::string numberToCode(double n) {
    if (n == 0) return "0";
    if (!(n > 0) || n > 32) return "-99";
    double nearest = std::nearbyint(n);  // ties to even
    if (nearest < 1) return "-99";
    return std::string(1, codeTable[static_cast<std::size_t>(nearest) - 1]);
}

std::string nulsToBlanks(std::string_view text) {
    std::string result(text);
    for (char& ch : result) {
        if (ch == '\0') ch = ' ';
    }
    return result;
}

std::string withoutTrailingBlanks(std::string_view text) {
    std::size_t end = text.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

std::string directoryWithBackslash(std::string_view spec) {
    std::string directory = withoutTrailingBlanks(spec);
    if (directory.empty() || directory.back() != '\\') directory += '\\';
    return directory;
}

}  // namespace pd
