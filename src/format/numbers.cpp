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
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pd {

namespace {

// The compact text of a value, written into a buffer of compactRoom
// characters; the length is returned.
constexpr std::size_t compactRoom = 40;

// The decimal digits of a positive finite value rounded to `digits`
// significant digits (trailing zeros dropped, at least one digit kept) and
// the exponent of the first: value ~ d1.d2d3... x 10^exponent.
struct Significant {
    char digits[24];
    std::size_t count = 0;
    int exponent = 0;
};

Significant significantDigits(double magnitude, int digits) {
    Significant s;
    s.count = static_cast<std::size_t>(std::clamp(digits, 1, static_cast<int>(sizeof s.digits)));
    // The correctly rounded scientific form (ties to even) of a magnitude
    // that is finite and not 0: "d", or "d." and count - 1 more digits, then
    // "e", a sign and the exponent. The digits are taken in one piece.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                      static_cast<int>(s.count) - 1);
    s.digits[0] = buffer[0];
    if (s.count > 1) std::memcpy(s.digits + 1, buffer + 2, s.count - 1);
    const char* sign = buffer + (s.count > 1 ? s.count + 1 : 1) + 1;
    std::from_chars(sign + 1, result.ptr, s.exponent);
    if (*sign == '-') s.exponent = -s.exponent;
    while (s.count > 1 && s.digits[s.count - 1] == '0') --s.count;
    return s;
}

// Appends to the buffer at `out`; each returns the new end.
char* put(char* out, std::string_view text) {
    if (text.empty()) return out;  // an empty view may hold no pointer at all
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}
char* putZeros(char* out, std::size_t count) {
    std::memset(out, '0', count);
    return out + count;
}

// "1.5E+07", "2E-05": at least two digits of exponent.
char* exponentForm(char* out, const Significant& s) {
    *out++ = s.digits[0];
    if (s.count > 1) {
        *out++ = '.';
        out = put(out, std::string_view(s.digits + 1, s.count - 1));
    }
    const int e = std::abs(s.exponent);
    out = put(out, s.exponent < 0 ? "E-" : "E+");
    if (e < 10) *out++ = '0';
    return std::to_chars(out, out + 8, e).ptr;
}

// "1234.5", ".0012", "1500000".
char* fixedForm(char* out, const Significant& s) {
    const std::string_view digits(s.digits, s.count);
    if (s.exponent < 0) {
        *out++ = '.';
        out = putZeros(out, static_cast<std::size_t>(-s.exponent - 1));
        return put(out, digits);
    }
    const std::size_t whole = static_cast<std::size_t>(s.exponent) + 1;
    if (digits.size() <= whole) return putZeros(put(out, digits), whole - digits.size());
    out = put(out, digits.substr(0, whole));
    *out++ = '.';
    return put(out, digits.substr(whole));
}

std::string notANumberWord(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Inf" : "Inf";
}

// The compact text of a value with at most `digits` significant digits; the
// fixed-point form is used from 0.001 up to below 10^fixedLimitExponent, the
// exponent form outside it (judged on the rounded value: 0.00099999999
// rounds to 0.001 and is written .001).
std::size_t compactChars(char* buffer, double value, int digits, int fixedLimitExponent) {
    char* out = buffer;
    if (std::isnan(value)) return static_cast<std::size_t>(put(out, " NaN") - buffer);
    *out++ = value < 0 ? '-' : ' ';
    if (std::isinf(value)) return static_cast<std::size_t>(put(out, "Inf") - buffer);
    const double magnitude = std::fabs(value);
    if (magnitude == 0) return static_cast<std::size_t>(put(buffer, " 0") - buffer);  // -0 counts as 0 or more
    // A whole number that needs no rounding is its own digits (the common
    // case of the design files, without the general conversion).
    constexpr double powersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const int wholeLimit = std::min(digits, fixedLimitExponent);
    if (wholeLimit >= 0 && wholeLimit <= 15 && magnitude < powersOfTen[wholeLimit] && magnitude == std::floor(magnitude))
        return static_cast<std::size_t>(std::to_chars(out, buffer + compactRoom, static_cast<long long>(magnitude)).ptr -
                                        buffer);
    const Significant s = significantDigits(magnitude, digits);
    if (s.exponent >= fixedLimitExponent || s.exponent < -3) out = exponentForm(out, s);
    else out = fixedForm(out, s);
    return static_cast<std::size_t>(out - buffer);
}

std::string compactText(double value, int digits, int fixedLimitExponent) {
    char buffer[compactRoom];
    return std::string(buffer, compactChars(buffer, value, digits, fixedLimitExponent));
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
std::size_t putPrintedNumber(char* out, float value) {
    static_assert(printedNumberRoom == compactRoom + 1);
    const std::size_t length = compactChars(out, static_cast<double>(value), 7, 7);
    out[length] = ' ';
    return length + 1;
}
std::size_t putPrintedNumber(char* out, int value) {
    out[0] = value < 0 ? '-' : ' ';
    const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    char* end = std::to_chars(out + 1, out + printedNumberRoom - 1, magnitude).ptr;
    *end = ' ';
    return static_cast<std::size_t>(end + 1 - out);
}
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
