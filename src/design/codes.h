// Tech-level codes and the other small texts of a design: the code table,
// the check mark of a valid design, fixed texts whose NULs show as blanks.
#pragma once

#include <string>
#include <string_view>

namespace pd {

inline constexpr std::string_view codeTable = "123456789ABCDEFGHJKLMNPQRSTVWXYZ";
// Position 1..32 of the upper-case code in the code table, else -99.
void codeToNumber(std::string_view code, float& value);
// "0" for 0, "-99" above 32, else the code character at n rounded to nearest.
std::string numberToCode(double n);
std::string nulsToBlanks(std::string_view text);
// The check mark of a valid design (code page 437).
inline constexpr char checkMark = static_cast<char>(251);

}  // namespace pd
