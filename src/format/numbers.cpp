// Number texts: masks, bare number items and money amounts.
//
// Rounding: every rounding to a number of decimals or of significant digits
// is done by the C library's correctly rounded conversion of the exact binary
// value. A single handed to a mask converts to double exactly, so the digits
// are those of the single's own decimal value (1234.56f is 1234.56005859375
// and shows as 1234.6). A value that lies exactly halfway is rounded to the
// even neighbour (0.125 with two decimals gives 0.12); such values are rare
// because the figures come out of single-precision arithmetic.
//
// Digits of a single beyond its seventh significant digit (only reachable
// with the widest masks) are those of its exact binary value.
//
// Values that are not numbers: NaN is written "NaN", infinities "Inf" and
// "-Inf". In a mask such a word fills the whole numeric field, right-aligned,
// or stands behind "%" when the field is too narrow; as a bare number it gets
// the usual leading blank or "-".
#include <algorithm>
#include <charconv>
#include "format/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace pd {

namespace {

// The decimal digits and exponent of a positive finite value rounded to
// `digits` significant digits: value ~ 0.d1d2d3... scaled so that the first
// digit stands at 10^exponent. Trailing zeros are dropped (at least one digit stays).
struct Significant {
    std::string digits;
    int exponent = 0;
};

Significant significantDigits(double magnitude, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, magnitude);
    Significant s;
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') s.digits += *p;
    }
    if (*p == 'e') s.exponent = std::atoi(p + 1);
    while (s.digits.size() > 1 && s.digits.back() == '0') s.digits.pop_back();
    return s;
}

std::string exponentForm(const Significant& s) {
    std::string text(1, s.digits[0]);
    if (s.digits.size() > 1) text += "." + s.digits.substr(1);
    int e = std::abs(s.exponent);
    text += s.exponent < 0 ? "E-" : "E+";
    if (e < 10) text += '0';
    text += std::to_string(e);
    return text;
}

std::string fixedForm(const Significant& s) {
    if (s.exponent < 0) return "." + std::string(static_cast<std::size_t>(-s.exponent - 1), '0') + s.digits;
    std::size_t whole = static_cast<std::size_t>(s.exponent) + 1;
    if (s.digits.size() <= whole) return s.digits + std::string(whole - s.digits.size(), '0');
    return s.digits.substr(0, whole) + "." + s.digits.substr(whole);
}

std::string notANumberWord(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Inf" : "Inf";
}

// The compact text of a value with at most `digits` significant digits; the
// fixed-point form is used from 0.001 up to below 10^fixedLimitExponent, the
// exponent form outside it (judged on the rounded value: 0.00099999999
// rounds to 0.001 and is written .001).
std::string compactText(double value, int digits, int fixedLimitExponent) {
    if (std::isnan(value)) return " NaN";
    std::string sign = value < 0 ? "-" : " ";
    if (std::isinf(value)) return sign + "Inf";
    double magnitude = std::fabs(value);
    if (magnitude == 0) return " 0";  // -0 counts as 0 or more
    // A whole number that needs no rounding is its own digits (the common
    // case of the design files, without the general conversion).
    constexpr double powersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const int wholeLimit = std::min(digits, fixedLimitExponent);
    if (wholeLimit >= 0 && wholeLimit <= 15 && magnitude < powersOfTen[wholeLimit] && magnitude == std::floor(magnitude))
        return sign + std::to_string(static_cast<long long>(magnitude));
    Significant s = significantDigits(magnitude, digits);
    if (s.exponent >= fixedLimitExponent || s.exponent < -3) return sign + exponentForm(s);
    return sign + fixedForm(s);
}

std::string withoutLeadingBlank(std::string text) {
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    return text;
}

// The numeric field of a mask: [start, end) in the mask.
struct NumericField {
    std::size_t start = std::string_view::npos;
    std::size_t end = 0;
    int integerPositions = 0;
    int decimals = 0;
    bool point = false;
    bool grouping = false;
};

// A numeric field starts at the first "#", or at a "." directly followed by
// "#"; it runs over "#" and "," (a "," only when the field goes on after it)
// and then over an optional "." and the "#" after it.
NumericField findNumericField(std::string_view mask) {
    NumericField f;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] == '#' || (mask[i] == '.' && i + 1 < mask.size() && mask[i + 1] == '#')) {
            f.start = i;
            break;
        }
    }
    if (f.start == std::string_view::npos) return f;
    std::size_t i = f.start;
    while (i < mask.size()) {
        if (mask[i] == '#') {
            ++f.integerPositions;
        } else if (mask[i] == ',' && i + 1 < mask.size() && (mask[i + 1] == '#' || mask[i + 1] == ',' ||
                                                            mask[i + 1] == '.')) {
            ++f.integerPositions;
            f.grouping = true;
        } else {
            break;
        }
        ++i;
    }
    if (i < mask.size() && mask[i] == '.') {
        f.point = true;
        ++i;
        while (i < mask.size() && mask[i] == '#') {
            ++f.decimals;
            ++i;
        }
    }
    f.end = i;
    return f;
}

std::string grouped(const std::string& digits) {
    std::string text;
    std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

// Text of a value rounded to `decimals` places, as "integer.fraction" digits.
std::string fixedDigits(double magnitude, int decimals) {
    // The largest double has 309 integer digits; the masks have few decimals.
    char buffer[512];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed,
                                      std::clamp(decimals, 0, 100));
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

std::string numericFieldText(const NumericField& f, double value) {
    std::size_t width = static_cast<std::size_t>(f.integerPositions);
    if (!std::isfinite(value)) {
        std::string word = notANumberWord(value);
        std::size_t fieldWidth = width + (f.point ? 1 : 0) + static_cast<std::size_t>(f.decimals);
        if (word.size() > fieldWidth) return "%" + word;
        return std::string(fieldWidth - word.size(), ' ') + word;
    }
    std::string digits = fixedDigits(std::fabs(value), f.decimals);
    std::size_t pointAt = digits.find('.');
    std::string whole = digits.substr(0, pointAt);
    std::string fraction = pointAt == std::string::npos ? std::string() : digits.substr(pointAt + 1);

    // A value that rounds to zero is shown without its "-".
    bool negative = value < 0 && digits.find_first_not_of("0.") != std::string::npos;

    whole.erase(0, whole.find_first_not_of('0'));
    if (whole.empty() && f.integerPositions >= 1) whole = "0";
    if (f.grouping) whole = grouped(whole);
    if (negative) whole = "-" + whole;

    std::string text = whole.size() <= width ? std::string(width - whole.size(), ' ') + whole : "%" + whole;
    if (f.point) text += "." + fraction;
    return text;
}

}  // namespace

std::string formatWithMask(std::string_view mask, double value) {
    NumericField f = findNumericField(mask);
    // A mask without a numeric field has nothing to fill: its literal text stands alone.
    if (f.start == std::string_view::npos) return std::string(mask);
    return std::string(mask.substr(0, f.start)) + numericFieldText(f, value) + std::string(mask.substr(f.end));
}

std::string formatWithMask(std::string_view mask, std::string_view text) {
    std::size_t open = mask.find('\\');
    std::size_t close = open == std::string_view::npos ? open : mask.find('\\', open + 1);
    if (close == std::string_view::npos) return std::string(mask);
    std::size_t width = close - open + 1;
    std::string field(text.substr(0, width));
    field.resize(width, ' ');
    return std::string(mask.substr(0, open)) + field + std::string(mask.substr(close + 1));
}

// Singles: 7 significant digits, fixed-point form below 10,000,000.
std::string numberText(float value) { return compactText(static_cast<double>(value), 7, 7); }
// Doubles: 16 significant digits, fixed-point form below 10^16.
std::string numberText(double value) { return compactText(value, 16, 16); }
std::string numberText(int value) {
    long long v = value;
    return (v < 0 ? "-" : " ") + std::to_string(v < 0 ? -v : v);
}

std::string trimmedNumberText(float value) { return withoutLeadingBlank(numberText(value)); }
std::string trimmedNumberText(double value) { return withoutLeadingBlank(numberText(value)); }
std::string trimmedNumberText(int value) { return withoutLeadingBlank(numberText(value)); }

std::string printedNumber(float value) { return numberText(value) + " "; }
std::string printedNumber(double value) { return numberText(value) + " "; }
std::string printedNumber(int value) { return numberText(value) + " "; }

// Amounts below 10,000 in credits, below 1,000,000 in thousands (divided in
// single precision), above that in millions (divided in double precision).
// A negative amount has no money text. NaN is shown as credits ("Cr    NaN").
std::string moneyText(float amount) {
    if (amount < 0) return "";
    if (amount >= 1000000.0f) return formatWithMask("MCr#,###.#", static_cast<double>(amount) / 1000000.0);
    if (amount >= 10000.0f) return formatWithMask("KCr#,###.#", static_cast<double>(amount / 1000.0f));
    return formatWithMask("Cr#,###.#", static_cast<double>(amount));
}

}  // namespace pd
