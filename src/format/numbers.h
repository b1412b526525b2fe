// Number texts: masks, bare number items and money amounts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pd {

// The mask's literal text with its one field filled: a numeric field
// ("#", "," and "." positions) takes a number, a string field ("\  \") a text.
std::string formatWithMask(std::string_view mask, double value);
std::string formatWithMask(std::string_view mask, std::string_view text);

// Compact number text: a blank (value 0 or more) or "-", then the digits;
// singles with at most 7 significant digits, doubles with 16, integers exactly.
std::string numberText(float value);
std::string numberText(double value);
std::string numberText(int value);
// numberText without its leading blank.
std::string trimmedNumberText(float value);
std::string trimmedNumberText(double value);
std::string trimmedNumberText(int value);
// A bare number item of an output line: numberText followed by one blank.
std::string printedNumber(float value);
std::string printedNumber(double value);
std::string printedNumber(int value);
// printedNumber written at `out`, which has room for printedNumberRoom
// characters (no text of its own is made); its length.
inline constexpr std::size_t printedNumberRoom = 41;
std::size_t putPrintedNumber(char* out, float value);
std::size_t putPrintedNumber(char* out, int value);

// Kilometres per mile: every speed and range is also shown in miles.
inline constexpr double kmPerMile = 1.6;

// An amount in credits as Cr, KCr or MCr; "" for a negative amount.
std::string moneyText(float amount);

}  // namespace pd
