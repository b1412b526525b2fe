// Every key text a screen can be given: the named keys the program tests
// and each ASCII character, for tests that hold a screen to the key table.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace pd::test {

inline std::vector<std::string> everyKeyText() {
    std::vector<std::string> texts = {key::backspace, key::tab,      key::enter,    key::ctrlQ,     key::ctrlY,
                                      key::escape,    key::space,    key::shiftTab, key::f3,        key::f10,
                                      key::home,      key::up,       key::pgUp,     key::left,      key::right,
                                      key::end,       key::down,     key::pgDn,     key::ins,       key::del,
                                      key::ctrlF3,    key::ctrlLeft, key::ctrlRight, key::ctrlEnd, key::ctrlHome};
    for (char ch = 1; ch < 127; ++ch) texts.emplace_back(1, ch);
    return texts;
}

// The bytes of a key text, for a failure message.
inline std::string keyCodes(const std::string& keyText) {
    std::string codes;
    for (unsigned char ch : keyText) codes += " " + std::to_string(ch);
    return codes;
}

}  // namespace pd::test
