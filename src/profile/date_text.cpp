#include "profile/date_text.h"

#include <array>
#include <cctype>
#include <string_view>

#include "platform/clock.h"
#include "console/console.h"

namespace pd {

namespace {

constexpr std::array<std::string_view, 12> monthWords = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The numeric value of the first two characters as a month number: leading
// blanks and a "+" skipped, then the digits; 0 when there are none (a sign
// "-" or a fraction ".5" gives no month either).
int monthNumber(std::string_view date) {
    std::string_view text = date.substr(0, 2);
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && text[i] == '+') ++i;
    int value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + (text[i] - '0');
        ++i;
    }
    return value;
}

std::string_view part(std::string_view text, std::size_t start, std::size_t length) {
    return start < text.size() ? text.substr(start, length) : std::string_view();
}

}  // namespace

std::string dateText(const std::string& date) {
    const int month = monthNumber(date);
    std::string_view word;
    if (month >= 1 && month <= 12) {
        word = monthWords[static_cast<std::size_t>(month - 1)];
    } else {
        printText("DATE FUCKUP " + todaysDateText());
        pause(0);
    }
    const std::string_view text(date);
    const std::string_view year = text.size() >= 4 ? text.substr(text.size() - 4) : text;
    return std::string(part(text, 3, 2)) + " " + std::string(word) + " " + std::string(year);
}

}  // namespace pd
