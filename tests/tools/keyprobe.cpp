// Shows the key text of every key pressed as hexadecimal bytes, one key a
// line, numbered ("003: 00 44" for F10), until Ctrl+Q. The bottom row shows
// a few code page 437 glyphs in colour, so that the drawing can be checked too.
#include <cstdio>
#include <iostream>
#include <string>

#include "terminal/terminal.h"
#include "console/console.h"

namespace {

std::string hexBytes(const std::string& text) {
    std::string out;
    char buffer[4];
    for (char ch : text) {
        std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned char>(ch));
        if (!out.empty()) out += ' ';
        out += buffer;
    }
    return out;
}

}  // namespace

int main() {
    if (!pd::stdinIsTerminal()) {
        std::cerr << pd::notATerminalMessage("keyprobe") << '\n';
        return 2;
    }
    try {
        pd::TerminalConsole terminal;
        pd::resetConsole(&terminal);
        pd::locate(25, 1);
        pd::setColour(14, 1);
        pd::printText("Ctrl+Q ends", pd::Ending::None);
        pd::setColour(7, 0);
        pd::printText(" \xae\xdb\xfb \xc9\xcd\xbb\xba\xc8\xbc \xb0\xb1\xb2 \x01\x03\x7f", pd::Ending::None);
        pd::setPrintRegion(1, 24);
        pd::locate(1, 1);
        pd::setColour(3, 0);
        pd::printText("keyprobe: press keys");
        pd::setColour(7, 0);
        for (int count = 1;; ++count) {
            std::string text = pd::waitKeyText();
            char number[16];
            std::snprintf(number, sizeof number, "%03d: ", count % 1000);
            pd::printText(number + hexBytes(text));
            if (text == pd::key::ctrlQ) break;
        }
        pd::presentScreen();
    } catch (const pd::TerminalError& e) {
        std::cerr << "keyprobe: " << e.what() << '\n';
        return 2;
    }
    return 0;
}
