// Tech-level codes and the other small texts of a design.
#include "design/codes.h"

#include <cmath>

#include "format/texts.h"
#include "format/whole.h"

namespace pd {

void codeToNumber(std::string_view code, float& value) {
    value = -99;
    if (code.size() != 1) return;
    std::size_t position = codeTable.find(upperCase(code)[0]);
    if (position != std::string_view::npos) value = static_cast<float>(position + 1);
}

// Numbers without a code character (NaN, negative, above 0 and rounding to
// 0, above 32) give "-99", the same text as a number above 32.
std::string numberToCode(double n) {
    if (n == 0) return "0";
    if (!(n > 0) || n > 32) return "-99";
    const std::optional<int> nearest = wholeWithin(n, 1, 32);
    if (!nearest) return "-99";
    return std::string(1, codeTable[static_cast<std::size_t>(*nearest) - 1]);
}

std::string nulsToBlanks(std::string_view text) {
    std::string result(text);
    for (char& ch : result) {
        if (ch == '\0') ch = ' ';
    }
    return result;
}

}  // namespace pd
