/*
 * Checks the conversions between code page 437 bytes, Unicode characters and UTF-8. A byte has two
 * readings: cp437ToUnicode keeps control codes as they are and can be reversed by unicodeToCp437,
 * while cp437Glyph gives the printable picture shown on a screen. The UTF-8 functions carry whole
 * strings through the reversible reading, and one unreadable or unmapped character makes the whole
 * conversion back fail.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/cp437.h"

namespace pd {
namespace {

TEST(Cp437, EveryByteHasItsOwnCharacterAndComesBack) {
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
        char32_t c = cp437ToUnicode(static_cast<unsigned char>(b));
        // insert reports false for a character already seen; two bytes sharing one could not both
        // come back.
        EXPECT_TRUE(seen.insert(c).second) << "byte " << b << " shares its character";
        auto back = unicodeToCp437(c);
        ASSERT_TRUE(back.has_value()) << "byte " << b;
        EXPECT_EQ(*back, b);
    }
}

TEST(Cp437, CharactersOfTheCodePage) {
    struct Case {
        unsigned char byte;
        char32_t unicode;
    };
    // 0xFF is the no-break space U+00A0, distinct from the ordinary space at 0x20, and 0xE1 is the
    // German sharp s, not a Greek beta.
    const Case cases[] = {
        {0x00, 0x0000}, {0x0D, 0x000D}, {0x41, U'A'},   {0x7F, 0x007F}, {0x80, U'Ç'},  {0x81, U'ü'},
        {0x9E, U'₧'},   {0xA9, U'⌐'},   {0xAE, U'«'},   {0xAF, U'»'},   {0xB0, U'░'},  {0xB3, U'│'},
        {0xBA, U'║'},   {0xC4, U'─'},   {0xC9, U'╔'},   {0xCD, U'═'},   {0xDB, U'█'},  {0xDF, U'▀'},
        {0xE1, U'ß'},   {0xE6, U'µ'},   {0xEE, U'ε'},   {0xF9, U'∙'},   {0xFA, U'·'},  {0xFB, U'√'},
        {0xFC, U'ⁿ'},   {0xFE, U'■'},   {0xFF, 0x00A0},
    };
    for (const Case& c : cases) EXPECT_EQ(cp437ToUnicode(c.byte), c.unicode) << "byte " << int(c.byte);
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoByte) {
    // The smiling face is the glyph of byte 0x01, yet it has no byte here: the way back reverses
    // cp437ToUnicode, not cp437Glyph.
    for (char32_t c : {U'€', U'☺', U'ŝ', char32_t(0x10FFFF), char32_t(0xD800)})
        EXPECT_FALSE(unicodeToCp437(c).has_value()) << std::hex << unsigned(c);
}

TEST(Cp437, ScreenGlyphsOfControlBytes) {
    EXPECT_EQ(cp437Glyph(0x00), U' ');
    EXPECT_EQ(cp437Glyph(0x01), U'☺');
    EXPECT_EQ(cp437Glyph(0x03), U'♥');
    EXPECT_EQ(cp437Glyph(0x10), U'►');
    EXPECT_EQ(cp437Glyph(0x1B), U'←');
    EXPECT_EQ(cp437Glyph(0x1F), U'▼');
    EXPECT_EQ(cp437Glyph(0x7F), U'⌂');
    EXPECT_EQ(cp437Glyph(' '), U' ');
    EXPECT_EQ(cp437Glyph('z'), U'z');
    EXPECT_EQ(cp437Glyph(0xDB), U'█');
    // Every glyph is a printable character: none is a control character.
    for (int b = 0; b < 256; ++b) {
        char32_t g = cp437Glyph(static_cast<unsigned char>(b));
        EXPECT_FALSE(g < 0x20 || (g >= 0x7F && g < 0xA0)) << "byte " << b;
    }
}

TEST(Cp437, Utf8RoundTripOfAllBytes) {
    std::string all;
    // The string holds a NUL as its first byte, so a conversion that stopped at NUL would return
    // nothing.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string utf8 = cp437ToUtf8(all);
    auto back = utf8ToCp437(utf8);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Cp437, Utf8OfTexts) {
    EXPECT_EQ(cp437ToUtf8("\xae" "Tank\xaf \xfb"), "«Tank» √");
    // The explicit length 3 keeps the NUL and the b; built from the bare literal, the string would
    // end after the a.
    EXPECT_EQ(cp437ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(utf8ToCp437("«Tank» √"), std::optional<std::string>("\xae" "Tank\xaf \xfb"));
    EXPECT_EQ(utf8ToCp437(""), std::optional<std::string>(""));
}

TEST(Cp437, Utf8ThatCannotBeRead) {
    // The second overlong entry would decode to 0x2F, a slash, if its length were not checked. The
    // last entry is well-formed UTF-8 and fails only for want of a byte.
    const char* bad[] = {
        "\xc3",              // cut short
        "\xc3(",             // continuation missing
        "\x80",              // continuation without lead
        "\xc0\x80",          // overlong NUL
        "\xe0\x80\xaf",      // overlong
        "\xed\xa0\x80",      // surrogate
        "\xf4\x90\x80\x80",  // beyond U+10FFFF
        "\xff",
        "price 5\xe2\x82\xac",  // the euro sign is not in the code page
    };
    for (const char* text : bad) EXPECT_FALSE(utf8ToCp437(text).has_value()) << text;
}

TEST(Cp437, Utf8ReadAtEveryPlaceOfAnAsciiRun) {
    // ASCII runs are taken eight bytes at a time: a character beyond ASCII,
    // or a sequence that is not one, must count at any place of the run.
    std::string out = "a longer text held before, which is replaced";
    // With 20 ASCII characters around it, the odd one falls on each offset of the first two groups
    // of eight and in the shorter remainder.
    for (std::size_t at = 0; at <= 20; ++at) {
        const std::string before(at, 'x'), after(20 - at, 'y');
        SCOPED_TRACE(at);
        // out still holds what the previous pass left, so a success must replace it, not append.
        // The two UTF-8 bytes of the accented e become the single byte 0x82.
        ASSERT_TRUE(utf8ToCp437(before + "\u00e9" + after, out));
        EXPECT_EQ(out, before + "\x82" + after);
        EXPECT_FALSE(utf8ToCp437(before + "\xc3" + after, out));
        EXPECT_FALSE(utf8ToCp437(before + "\xe2\x82\xac" + after, out));
        EXPECT_FALSE(utf8ToCp437(before + "\xc3", out));
    }
    ASSERT_TRUE(utf8ToCp437("", out));
    EXPECT_EQ(out, "");
}

TEST(Cp437, AppendUtf8ReplacesNonCharacters) {
    std::string out;
    appendUtf8(out, 0xD800);
    appendUtf8(out, 0x110000);
    appendUtf8(out, U'𝄞');
    // The surrogate and the value past U+10FFFF each become U+FFFD, three bytes; the clef U+1D11E
    // takes four, ten in all.
    EXPECT_EQ(out, "\xef\xbf\xbd\xef\xbf\xbd\xf0\x9d\x84\x9e");
}

}  // namespace
}  // namespace pd
