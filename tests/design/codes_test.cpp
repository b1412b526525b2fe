/*
 * Checks the conversion between numbers and one-character codes in both directions, and two text
 * helpers. Digits 1 to 9 stand for themselves and letters run from A = 10 to Z = 32 without I, O
 * and U, so H is 17 and J is 18. What has no counterpart gives -99, as a number one way and as
 * text the other.
 */
#include "design/codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "format/texts.h"

namespace pd {
namespace {

TEST(CodeTable, CodeToNumber) {
    struct Case {
        std::string code;
        float value;
    };
    const Case cases[] = {
        {"1", 1},   {"9", 9},   {"A", 10},  {"a", 10},  {"H", 17},  {"h", 17},  {"J", 18},
        {"Z", 32},  {"z", 32},  {"I", -99}, {"O", -99}, {"U", -99}, {"i", -99}, {"0", -99},
        {"", -99},  {"12", -99}, {"A ", -99}, {" ", -99}, {std::string(1, '\0'), -99},
        {"\xe1", -99},
    };
    for (const Case& c : cases) {
        // Starting at 5 shows that a rejected code writes -99 and does not just leave the value
        // alone.
        float value = 5;
        codeToNumber(c.code, value);
        EXPECT_EQ(value, c.value) << "code \"" << c.code << "\"";
    }
}

TEST(CodeTable, NumberToCode) {
    struct Case {
        double n;
        std::string code;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The upper limit applies before rounding, so 32.4 is refused though it would round to 32.
    // Fractions that would round to 0, such as 0.5 and 0.3, are refused instead of giving "0".
    // Ties go to even: 2.5 gives "2" and 3.5 gives "4".
    const Case cases[] = {
        {0, "0"},      {-0.0, "0"},   {1, "1"},      {9, "9"},       {10, "A"},
        {17, "H"},     {18, "J"},     {32, "Z"},     {33, "-99"},    {32.4, "-99"},
        {2.5, "2"},    {3.5, "4"},    {16.6, "H"},   {0.5, "-99"},   {0.3, "-99"},
        {0.6, "1"},    {-1, "-99"},   {-0.2, "-99"}, {nan, "-99"},   {inf, "-99"},
        {-inf, "-99"}, {1e30, "-99"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numberToCode(c.n), c.code) << "n " << c.n;
    }
    // Every code character maps back to its number.
    for (int n = 1; n <= 32; ++n) {
        float value = 0;
        codeToNumber(numberToCode(n), value);
        EXPECT_EQ(value, n);
    }
}

TEST(TextHelpers, UpperCaseAndNulsToBlanks) {
    EXPECT_EQ(upperCase("abc xyz 123 ABC {}`@"), "ABC XYZ 123 ABC {}`@");
    EXPECT_EQ(upperCase("\x81\xe1"), "\x81\xe1");  // only a to z change
    EXPECT_EQ(nulsToBlanks(std::string("TA\0K\0\0", 6)), "TA K  ");
    EXPECT_EQ(nulsToBlanks(std::string(20, '\0')), std::string(20, ' '));
    EXPECT_EQ(nulsToBlanks(""), "");
}

}  // namespace
}  // namespace pd
