/*
 * Feeds input units to decodeKeys and compares the resulting key texts, and in places the number
 * of units consumed, with fixed tables. A unit is an int holding either one byte or a curses key
 * code, so both kinds can stand in one list. The second argument says whether the input is
 * complete: with true an unfinished sequence is dropped, with false it stays unconsumed until more
 * units arrive. Other tests check the lookups by sequence and by ncurses key name. Results mostly
 * pass through hex, so that control bytes can be read in a failure message.
 */
#include <gtest/gtest.h>

#include <curses.h>

#include <vector>

#include "terminal/keydecode.h"
#include "console/console.h"

namespace pd {
namespace {

// The cast through unsigned char keeps bytes from 0x80 up positive where char is signed: 0xC3
// becomes 195 and not -61.
std::vector<int> bytes(std::string_view text) {
    std::vector<int> units;
    for (char ch : text) units.push_back(static_cast<unsigned char>(ch));
    return units;
}

// Treats the text as complete input, so nothing waits for a rest, and drops the consumed count.
std::string decodeAll(std::string_view text) { return decodeKeys(bytes(text), true).text; }

// Gives each byte as two digits and a blank, so "q" becomes "71 ". The buffer of four holds that
// and the closing NUL, and the cast prevents a negative char from printing as eight digits.
std::string hex(const std::string& text) {
    std::string out;
    char b[4];
    for (char ch : text) {
        std::snprintf(b, sizeof b, "%02X ", static_cast<unsigned char>(ch));
        out += b;
    }
    return out;
}

// terminal serves only the failure message. input is a C string and ends at the first NUL, so a
// test of a NUL byte has to build its units directly.
struct SequenceCase {
    const char* terminal;
    const char* input;
    std::string expected;
};

// The keys the program tests, as terminals send them.
TEST(KeyDecode, EscapeSequencesOfTerminals) {
    // In the xterm forms the number after the semicolon is 1 plus Shift 1, Alt 2 and Ctrl 4. So 5
    // is Ctrl, and 6 is Ctrl with Shift, which gives the same key as Ctrl alone. rxvt marks Ctrl
    // by a final ^ and Shift by $.
    const SequenceCase cases[] = {
        // tmux and xterm
        {"xterm", "\x1b[Z", key::shiftTab},
        {"xterm", "\x1b[21~", key::f10},
        {"xterm", "\x1bOH", key::home},
        {"xterm", "\x1b[H", key::home},
        {"xterm", "\x1bOA", key::up},
        {"xterm", "\x1b[A", key::up},
        {"xterm", "\x1b[5~", key::pgUp},
        {"xterm", "\x1bOD", key::left},
        {"xterm", "\x1b[C", key::right},
        {"xterm", "\x1bOF", key::end},
        {"xterm", "\x1b[F", key::end},
        {"xterm", "\x1b[B", key::down},
        {"xterm", "\x1b[6~", key::pgDn},
        {"xterm", "\x1b[2~", key::ins},
        {"xterm", "\x1b[3~", key::del},
        {"xterm", "\x1b[1;5R", key::ctrlF3},
        {"xterm", "\x1b[1;5D", key::ctrlLeft},
        {"xterm", "\x1b[1;5C", key::ctrlRight},
        {"xterm", "\x1b[1;5F", key::ctrlEnd},
        {"xterm", "\x1b[1;5H", key::ctrlHome},
        {"xterm", "\x1b[1;2D", key::left},  // Shift+Left is Left on a PC
        {"xterm", "\x1b[1;6D", key::ctrlLeft},
        {"xterm", "\x1b[1;3D", key::extended(155)},
        {"xterm", "\x1b[3;5~", key::extended(147)},
        {"xterm", "\x1bOR", key::extended(61)},
        {"xterm", "\x1b[1;2R", key::extended(86)},
        {"xterm", "\x1bOM", key::enter},
        {"xterm", "\x1bOq", "1"},
        // tmux with a screen terminal description, vt220
        {"screen", "\x1b[1~", key::home},
        {"screen", "\x1b[4~", key::end},
        {"screen", "\x1b[21;5~", key::extended(103)},
        {"screen", "\x1b[13;5~", key::ctrlF3},
        // older terminals that put the modifier first
        {"putty", "\x1b[5D", key::ctrlLeft},
        {"putty", "\x1bO5C", key::ctrlRight},
        // rxvt
        {"rxvt", "\x1b[7~", key::home},
        {"rxvt", "\x1b[8~", key::end},
        {"rxvt", "\x1b[7^", key::ctrlHome},
        {"rxvt", "\x1b[8^", key::ctrlEnd},
        {"rxvt", "\x1b[13^", key::ctrlF3},
        {"rxvt", "\x1bOd", key::ctrlLeft},
        {"rxvt", "\x1bOc", key::ctrlRight},
        {"rxvt", "\x1b[2$", key::ins},
        // the Linux console
        {"linux", "\x1b[[A", key::extended(59)},
        {"linux", "\x1b[[E", key::extended(63)},
        {"linux", "\x1b[23~", key::extended(133)},
        {"linux", "\x1b\t", key::shiftTab},
    };
    for (const SequenceCase& c : cases) {
        EXPECT_EQ(hex(decodeAll(c.input)), hex(c.expected)) << c.terminal << " " << hex(c.input);
        // The direct lookup must agree with the decoder; "none" stands in the message for a
        // sequence it does not know.
        EXPECT_EQ(hex(keyTextOfSequence(c.input).value_or("none")), hex(c.expected)) << hex(c.input);
    }
}

// Two bytes give Backspace, and both CR and LF give Enter. The single ESC byte can be read as Esc
// because decodeAll declares the input complete.
TEST(KeyDecode, OrdinaryBytes) {
    const SequenceCase cases[] = {
        {"", "\x7f", key::backspace},
        {"", "\x08", key::backspace},
        {"", "\t", key::tab},
        {"", "\r", key::enter},
        {"", "\n", key::enter},
        {"", "\x11", key::ctrlQ},
        {"", "\x19", key::ctrlY},
        {"", "\x1b", key::escape},
        {"", " ", key::space},
        {"", "q", "q"},
        {"", "Q", "Q"},
        {"", "+", "+"},
        {"", "~", "~"},
    };
    for (const SequenceCase& c : cases) EXPECT_EQ(hex(decodeAll(c.input)), hex(c.expected)) << hex(c.input);
    // Ctrl+@ (a NUL byte) is an extended key on a PC, never a NUL alone.
    EXPECT_EQ(hex(decodeKeys(std::vector<int>{0}, true).text), hex(key::extended(3)));
}

TEST(KeyDecode, CharactersTypedInUtf8BecomeCodePageBytes) {
    EXPECT_EQ(decodeAll("\xc3\xa9"), "\x82");            // é
    // Several UTF-8 bytes become one byte of the PC code page. The second literal is split before
    // the a, which would otherwise be read as a further hex digit of the escape.
    EXPECT_EQ(decodeAll("\xc2\xab" "a\xc2\xbb"), "\xae" "a\xaf");  // «a»
    EXPECT_EQ(decodeAll("\xe2\x96\x88"), "\xdb");        // █
    EXPECT_EQ(decodeAll("x\xe2\x82\xacy"), "xy");        // € has no byte: dropped
    EXPECT_EQ(decodeAll("\xe2\x98\xba"), "");            // ☺ is a screen glyph, not a key
    EXPECT_EQ(decodeAll("\xa9z"), "z");                  // stray continuation byte
    // Only the lead byte is dropped; the z that follows is not taken for its continuation.
    EXPECT_EQ(decodeAll("\xc3z"), "z");                  // lead byte without continuation
}

// An ESC before another ESC or before CR is a key of its own, so the second ESC can still begin
// the sequence for Left.
TEST(KeyDecode, SeveralKeysInOneRead) {
    EXPECT_EQ(hex(decodeAll("a\x1b[Ab\x1b[21~\r")), hex("a" + key::up + "b" + key::f10 + key::enter));
    EXPECT_EQ(hex(decodeAll("\x1b\x1b")), hex(key::escape + key::escape));
    EXPECT_EQ(hex(decodeAll("\x1b\x1b[D")), hex(key::escape + key::left));
    EXPECT_EQ(hex(decodeAll("\x1b\r")), hex(key::escape + key::enter));
}

TEST(KeyDecode, AltWithALetterIsNotEscThenTheLetter) {
    // "Esc q" in one read is Alt+Q; reading it as Esc and "q" would end the program.
    EXPECT_EQ(hex(decodeAll("\x1bq")), hex(key::extended(16)));
    EXPECT_EQ(hex(decodeAll("\x1bM")), hex(key::extended(50)));
    EXPECT_EQ(hex(decodeAll("\x1b" "1")), hex(key::extended(120)));
    EXPECT_EQ(decodeAll("\x1b!"), "");
}

TEST(KeyDecode, UnknownSequencesAreDroppedWhole) {
    EXPECT_EQ(decodeAll("\x1b[200~x"), "x");  // start of a bracketed paste
    EXPECT_EQ(decodeAll("\x1b[Ix"), "x");     // focus in
    EXPECT_EQ(decodeAll("\x1b[99;5~x"), "x");
    EXPECT_EQ(decodeAll("\x1bOzx"), "x");
    // A sequence broken by a control byte: the broken part goes, the byte stays.
    EXPECT_EQ(hex(decodeAll("\x1b[1\x11")), hex(key::ctrlQ));
    // An endless parameter string is not waited for: its start is dropped
    // and what follows it is read as typed.
    std::string longSequence = "\x1b[" + std::string(60, '1') + "~x";
    // False allows more input, so a decoder that waited would consume less than the whole. ESC, [
    // and 30 of the 60 digits are dropped, and the other 30 come out as typed text with the ~ and
    // the x.
    DecodedKeys d = decodeKeys(bytes(longSequence), false);
    EXPECT_EQ(d.consumed, longSequence.size());
    EXPECT_EQ(d.text, std::string(30, '1') + "~x");
}

// consumed tells the caller how many units are done with. In the case with a before an unfinished
// sequence it is 1, so the units from ESC on have to be kept and offered again.
TEST(KeyDecode, KeysCutShortWaitForTheirRest) {
    struct Case {
        const char* input;
        std::string text;
        std::size_t consumed;
    };
    const Case cases[] = {
        {"\x1b[", "", 0},
        {"\x1b[1;5", "", 0},
        {"a\x1b[1;", "a", 1},
        {"\x1bO", "", 0},
        {"\x1b[[", "", 0},
        {"b\xe2\x96", "b", 1},
        {"\xc3", "", 0},
    };
    for (const Case& c : cases) {
        DecodedKeys d = decodeKeys(bytes(c.input), false);
        EXPECT_EQ(d.text, c.text) << hex(c.input);
        EXPECT_EQ(d.consumed, c.consumed) << hex(c.input);
        // When nothing more comes, the part is dropped.
        DecodedKeys whole = decodeKeys(bytes(c.input), true);
        EXPECT_EQ(whole.text, c.text) << hex(c.input);
        EXPECT_EQ(whole.consumed, std::string_view(c.input).size()) << hex(c.input);
    }
    // The rest arriving later completes the key.
    std::vector<int> units = bytes("\x1b[1;5");
    DecodedKeys first = decodeKeys(units, false);
    // The caller's part of the protocol: remove what was consumed, here nothing, append the new
    // units and decode again. With D the sequence is complete and means Ctrl+Left.
    units.erase(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(first.consumed));
    for (int u : bytes("D")) units.push_back(u);
    EXPECT_EQ(hex(decodeKeys(units, false).text), hex(key::ctrlLeft));
}

TEST(KeyDecode, CursesKeyCodes) {
    struct Case {
        int code;
        std::string expected;
    };
    // Function key numbers go up by 12 for each modifier group: 13 is Shift+F1, 27 = 24 + 3 is
    // Ctrl+F3 and 51 = 48 + 3 is Alt+F3. The keypad corners A1 and C3 act as Home and PgDn.
    const Case cases[] = {
        {KEY_BTAB, key::shiftTab},   {KEY_F(10), key::f10},         {KEY_HOME, key::home},
        {KEY_UP, key::up},           {KEY_PPAGE, key::pgUp},        {KEY_LEFT, key::left},
        {KEY_RIGHT, key::right},     {KEY_END, key::end},           {KEY_DOWN, key::down},
        {KEY_NPAGE, key::pgDn},      {KEY_IC, key::ins},            {KEY_DC, key::del},
        {KEY_ENTER, key::enter},     {KEY_BACKSPACE, key::backspace}, {KEY_F(27), key::ctrlF3},
        {KEY_F(1), key::extended(59)}, {KEY_F(12), key::extended(134)}, {KEY_F(13), key::extended(84)},
        {KEY_F(51), key::extended(106)}, {KEY_SLEFT, key::left},    {KEY_A1, key::home},
        {KEY_C3, key::pgDn},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(decodeKeys(std::vector<int>{c.code}, true).text), hex(c.expected)) << "code " << c.code;
    }
    // Codes without a matching key give no text, and that includes a number above KEY_MAX.
    for (int code : {KEY_RESIZE, KEY_MOUSE, KEY_B2, KEY_MAX + 100})
        EXPECT_EQ(decodeKeys(std::vector<int>{code}, true).text, "") << code;
}

TEST(KeyDecode, CodesGivenAtRunTimeComeFirst) {
    // KEY_MAX + 7 is known only through this map, while KEY_F(27) replaces the built-in Ctrl+F3.
    // KEY_F(10) is not in the map and still falls back to the built-in table.
    std::map<int, std::string> extra{{KEY_MAX + 7, key::ctrlLeft}, {KEY_F(27), key::extended(100)}};
    std::vector<int> units{KEY_MAX + 7, 'x', KEY_F(27), KEY_F(10)};
    EXPECT_EQ(hex(decodeKeys(units, true, extra).text),
              hex(key::ctrlLeft + "x" + key::extended(100) + key::f10));
    // An ESC from the terminal library followed by one of its key codes is a lone Esc.
    std::vector<int> escThenKey{0x1b, KEY_UP};
    EXPECT_EQ(hex(decodeKeys(escThenKey, true).text), hex(key::escape + key::up));
}

TEST(KeyDecode, ExtendedKeyNamesOfNcurses) {
    struct Case {
        const char* name;
        std::optional<std::string> expected;
    };
    // The final digit is the same modifier number as in the xterm sequences, so 2 leaves Left as
    // it is and 5 makes it Ctrl+Left. A name without a digit, with 9 or with an unknown key part
    // gives no value.
    const Case cases[] = {
        {"kLFT5", key::ctrlLeft},       {"kRIT5", key::ctrlRight}, {"kHOM5", key::ctrlHome},
        {"kEND5", key::ctrlEnd},        {"kDC5", key::extended(147)}, {"kUP5", key::extended(141)},
        {"kLFT2", key::left},           {"kLFT3", key::extended(155)}, {"kNXT6", key::extended(118)},
        {"kLFT9", std::nullopt},        {"kLFT", std::nullopt},    {"kXYZ5", std::nullopt},
    };
    for (const Case& c : cases) {
        auto got = keyTextOfKeyName(c.name);
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << c.name;
        // Both values are read only if both exist; the check above has already reported a
        // mismatch.
        if (got && c.expected) {
            EXPECT_EQ(hex(*got), hex(*c.expected)) << c.name;
        }
    }
}

TEST(KeyDecode, EveryKnownSequenceDecodesWholeToItsKey) {
    auto sequences = knownKeySequences();
    // Without a lower limit the loop would pass on an empty list.
    ASSERT_GT(sequences.size(), 100u);
    for (const std::string& s : sequences) {
        auto text = keyTextOfSequence(s);
        ASSERT_TRUE(text.has_value()) << hex(s);
        // With more input still possible, each sequence must decode at once and in full. A decoder
        // that waited or stopped at a shorter match would leave consumed below s.size().
        DecodedKeys d = decodeKeys(bytes(s), false);
        EXPECT_EQ(d.consumed, s.size()) << hex(s);
        EXPECT_EQ(hex(d.text), hex(*text)) << hex(s);
    }
}

}  // namespace
}  // namespace pd
