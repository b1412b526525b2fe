#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "format/numbers.h"

namespace pd {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct MaskCase {
    const char* mask;
    double value;
    const char* text;
};

TEST(FormatWithMask, NumericFields) {
    const MaskCase cases[] = {
        // The rules' examples; singles as the program hands them over.
        {"Cr#,###.#", 1234.56f, "Cr1,234.6"},
        {"Cr#,###.#", 5, "Cr    5.0"},
        {"KCr#,###.#", 12.345f, "KCr   12.3"},
        {"#,###.## tons", 12.5, "   12.50 tons"},
        {"##,###.## hrs / ", 36, "    36.00 hrs / "},
        {"##.##g", 0.5, " 0.50g"},
        {"##.##g", -0.25, "-0.25g"},
        {"##.##g", 123.4f, "%123.40g"},
        {"##,###.#Km/", 1200, " 1,200.0Km/"},
        {"#,###.#", 1234.5, "1,234.5"},
        {"#,###.#", 12345.6f, "%12,345.6"},
        {" (###.#)", 12.26f, " ( 12.3)"},
        {"## ", 7, " 7 "},
        {"#,###,###.## ", 12345.5, "   12,345.50 "},
        // Zero, and rounding that adds a digit is checked after rounding.
        {"###.#", 0, "  0.0"},
        {"## ", 0, " 0 "},
        {"###.#", 999.96f, "%1000.0"},
        {"###.#", 999.94f, "999.9"},
        {"##.##g", 9.999, "10.00g"},
        {"#,###.#", 999.96, "1,000.0"},
        // No field positions left for the sign.
        {"##.##g", -12.5, "%-12.50g"},
        {"#,###.#", -1234.5, "%-1,234.5"},
        {"#,###,###.## ", -1234567.5, "%-1,234,567.50 "},
        {"#,###,###.## ", -234567.5, " -234,567.50 "},
        // Grouping of long numbers, and a single's digits beyond the seventh.
        {"#,###,###.## ", 1234567.8f, "1,234,567.75 "},
        {"#,###,###.## ", 123456789, "%123,456,789.00 "},
        // A value that rounds to zero loses its "-"; so does -0.
        {"###.#", -0.04, "  0.0"},
        {"###.#", -0.0, "  0.0"},
        {"##.##g", -0.006, "-0.01g"},
        // Exact halves of the binary value go to the even neighbour.
        {"##.##", 0.125, " 0.12"},
        {"##.##", 0.375, " 0.38"},
        {"##", 2.5, " 2"},
        {"##", 3.5, " 4"},
        // Huge values are written whole, never cut.
        {"#,###.#", 1e20, "%100,000,000,000,000,000,000.0"},
        {"##.##g", 1e20, "%100000000000000000000.00g"},
        {"#,###.#", FLT_MAX, "%340,282,346,638,528,859,811,704,183,484,516,925,440.0"},
        {"MCr#,###.#", DBL_MAX / 1e300, "MCr%179,769,313.5"},
        // Not numbers fill the field or overflow it.
        {"##.##g", nan, "  NaNg"},
        {"Cr#,###.#", inf, "Cr    Inf"},
        {"Cr#,###.#", -inf, "Cr   -Inf"},
        {"## ", nan, "%NaN "},
        // A field without a point, and one without integer positions.
        {"###  ", 12, " 12  "},
        {".##", 0.5, ".50"},
        {".##", 1.5, "%1.50"},
        // The field ends where its characters end; the rest is literal.
        {"x#, y", 7, "x7, y"},
        {"no field", 3, "no field"},
    };
    for (const MaskCase& c : cases) {
        EXPECT_EQ(formatWithMask(c.mask, c.value), c.text) << "mask \"" << c.mask << "\" value " << c.value;
    }
}

TEST(FormatWithMask, StringFieldsAreCutOrPadded) {
    const std::string fileColumn = "\\             \\";
    EXPECT_EQ(formatWithMask(fileColumn, std::string_view("ABCDEFGHIJKLMNOPQRST")), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(formatWithMask(fileColumn, std::string_view("TANK.VHD")), "TANK.VHD       ");
    EXPECT_EQ(formatWithMask(fileColumn, std::string_view("")), std::string(15, ' '));
    EXPECT_EQ(formatWithMask("[\\ \\]", std::string_view("abcdef")), "[abc]");
    EXPECT_EQ(formatWithMask("<\\\\>", std::string_view("xyz")), "<xy>");
    EXPECT_EQ(formatWithMask("no field", std::string_view("xyz")), "no field");
}

struct FloatCase {
    float value;
    const char* text;
};

TEST(NumberText, SinglesWithSevenSignificantDigits) {
    const FloatCase cases[] = {
        {0.0f, " 0"},
        {-0.0f, " 0"},  // -0 is a value of 0 or more
        {0.5f, " .5"},
        {-0.25f, "-.25"},
        {1.0f / 3.0f, " .3333333"},
        {2.0f / 3.0f, " .6666667"},
        {0.1f, " .1"},
        {12.5f, " 12.5"},
        {40.0f, " 40"},
        {12.0f, " 12"},
        {-3.0f, "-3"},
        {1234.56f, " 1234.56"},
        {123456.7f, " 123456.7"},
        {1234567.8f, " 1234568"},
        {9999999.0f, " 9999999"},
        {0.001f, " .001"},
        {0.0123f, " .0123"},
        {-0.00999f, "-.00999"},
        // Outside the fixed-point range: exponent form.
        {10000000.0f, " 1E+07"},
        {-10000000.0f, "-1E+07"},
        {12345678.0f, " 1.234568E+07"},
        {16777217.0f, " 1.677722E+07"},  // held as 16777216
        {FLT_MAX, " 3.402823E+38"},
        {0.0001f, " 1E-04"},
        {-0.000123456f, "-1.23456E-04"},
        {FLT_TRUE_MIN, " 1.401298E-45"},
        // Not numbers.
        {std::numeric_limits<float>::quiet_NaN(), " NaN"},
        {std::numeric_limits<float>::infinity(), " Inf"},
        {-std::numeric_limits<float>::infinity(), "-Inf"},
    };
    for (const FloatCase& c : cases) {
        EXPECT_EQ(numberText(c.value), c.text) << "value " << c.value;
    }
}

TEST(NumberText, DoublesWithSixteenSignificantDigits) {
    EXPECT_EQ(numberText(0.1), " .1");
    EXPECT_EQ(numberText(1.0 / 3.0), " .3333333333333333");
    EXPECT_EQ(numberText(static_cast<double>(1234.56f)), " 1234.56005859375");
    EXPECT_EQ(numberText(1234.5), " 1234.5");
    EXPECT_EQ(numberText(123456789.0), " 123456789");
    EXPECT_EQ(numberText(9999999999999998.0), " 9999999999999998");
    EXPECT_EQ(numberText(1e16), " 1E+16");
    EXPECT_EQ(numberText(-1e300), "-1E+300");
    EXPECT_EQ(numberText(0.0001), " 1E-04");
    EXPECT_EQ(numberText(-0.0), " 0");
    EXPECT_EQ(numberText(nan), " NaN");
    EXPECT_EQ(numberText(-inf), "-Inf");
}

TEST(NumberText, IntegersExactly) {
    EXPECT_EQ(numberText(0), " 0");
    EXPECT_EQ(numberText(12), " 12");
    EXPECT_EQ(numberText(-3), "-3");
    EXPECT_EQ(numberText(123456789), " 123456789");
    EXPECT_EQ(numberText(INT_MIN), "-2147483648");
    EXPECT_EQ(numberText(INT_MAX), " 2147483647");
}

TEST(NumberText, TrimmedAndPrintedForms) {
    EXPECT_EQ("TL" + numberText(12), "TL 12");
    EXPECT_EQ(trimmedNumberText(0.0f), "0");
    EXPECT_EQ(trimmedNumberText(40.0f), "40");
    EXPECT_EQ(trimmedNumberText(-0.25f), "-.25");
    EXPECT_EQ(trimmedNumberText(0.5), ".5");
    EXPECT_EQ(trimmedNumberText(-7), "-7");
    EXPECT_EQ(trimmedNumberText(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(printedNumber(-3), "-3 ");
    EXPECT_EQ(printedNumber(2.0f), " 2 ");
    EXPECT_EQ(printedNumber(12.5), " 12.5 ");
    EXPECT_EQ(printedNumber(10000000.0f), " 1E+07 ");
}

TEST(MoneyText, CreditsThousandsAndMillions) {
    const FloatCase cases[] = {
        {0.0f, "Cr    0.0"},
        {-0.0f, "Cr    0.0"},
        {5.0f, "Cr    5.0"},
        {1234.56f, "Cr1,234.6"},
        {9999.5f, "Cr9,999.5"},
        {9999.96f, "Cr%10,000.0"},  // still below 10,000 before rounding
        {10000.0f, "KCr   10.0"},
        {12345.0f, "KCr   12.3"},
        {999999.0f, "KCr1,000.0"},
        {1000000.0f, "MCr    1.0"},
        {2500000.0f, "MCr    2.5"},
        {1234567890.0f, "MCr1,234.6"},
        {1e13f, "MCr%9,999,999.8"},  // the single nearest 1e13 is 9,999,999,827,968,
        {FLT_MAX, "MCr%340,282,346,638,528,895,621,446,116,573,184.0"},
        // A negative amount has no money text.
        {-1.0f, ""},
        {-2e6f, ""},
        {-std::numeric_limits<float>::infinity(), ""},
        // Not numbers.
        {std::numeric_limits<float>::infinity(), "MCr    Inf"},
        {std::numeric_limits<float>::quiet_NaN(), "Cr    NaN"},
    };
    for (const FloatCase& c : cases) {
        EXPECT_EQ(moneyText(c.value), c.text) << "amount " << c.value;
    }
}

TEST(MoneyText, ThousandsAreDividedInSinglePrecision) {
    // 12,350 / 1000 as a single is 12.3500003..., which rounds up; the exact
    // decimal quotient 12.35 would be a tie.
    EXPECT_EQ(moneyText(12350.0f), "KCr   12.4");
    // 1,250,000 / 1,000,000 in double is exactly 1.25, a tie that goes to the even neighbour.
    EXPECT_EQ(moneyText(1250000.0f), "MCr    1.2");
}

}  // namespace
}  // namespace pd
