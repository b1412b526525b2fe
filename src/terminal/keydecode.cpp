#include "terminal/keydecode.h"

#include <algorithm>

#include <curses.h>

#include <array>
#include <cstdint>

#include "platform/cp437.h"
#include "console/console.h"

namespace pd {

namespace {

// The keys that come as escape sequences, and their extended codes on a PC
// keyboard, plain and with Shift, Ctrl or Alt held.
enum class Base { Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del, F1, F12 = F1 + 11 };

struct Codes {
    int plain, shift, ctrl, alt;
};

constexpr std::array<Codes, 22> baseCodes = {{
    {71, 71, 119, 151},    // Home
    {72, 72, 141, 152},    // Up
    {73, 73, 132, 153},    // PgUp
    {75, 75, 115, 155},    // Left
    {77, 77, 116, 157},    // Right
    {79, 79, 117, 159},    // End
    {80, 80, 145, 160},    // Down
    {81, 81, 118, 161},    // PgDn
    {82, 82, 146, 162},    // Ins
    {83, 83, 147, 163},    // Del
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},     // F2
    {61, 86, 96, 106},     // F3
    {62, 87, 97, 107},     // F4
    {63, 88, 98, 108},     // F5
    {64, 89, 99, 109},     // F6
    {65, 90, 100, 110},    // F7
    {66, 91, 101, 111},    // F8
    {67, 92, 102, 112},    // F9
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
}};

constexpr int shiftBit = 1;
constexpr int altBit = 2;
constexpr int ctrlBit = 4;
constexpr int metaBit = 8;

Base functionKey(int n) { return static_cast<Base>(static_cast<int>(Base::F1) + n - 1); }

// The key text of a base key with the modifier bits of an xterm modifier
// parameter (parameter - 1). Ctrl wins over Alt, Alt over Shift.
std::string keyText(Base base, int modifiers) {
    const Codes& c = baseCodes[static_cast<std::size_t>(base)];
    int code = (modifiers & ctrlBit)               ? c.ctrl
               : (modifiers & (altBit | metaBit)) ? c.alt
               : (modifiers & shiftBit)           ? c.shift
                                                  : c.plain;
    return key::extended(code);
}

// The modifier bits of an xterm modifier parameter (2 = Shift, 5 = Ctrl, ...).
int modifierBits(int parameter) { return parameter >= 2 && parameter <= 16 ? parameter - 1 : 0; }

// The extended codes of Alt with a letter or digit.
std::optional<std::string> altKey(unsigned char ch) {
    static constexpr std::string_view letters = "QWERTYUIOP";    // 16..25
    static constexpr std::string_view middle = "ASDFGHJKL";      // 30..38
    static constexpr std::string_view bottom = "ZXCVBNM";        // 44..50
    if (ch >= 'a' && ch <= 'z') ch = static_cast<unsigned char>(ch - 'a' + 'A');
    if (auto p = letters.find(static_cast<char>(ch)); p != std::string_view::npos) return key::extended(16 + static_cast<int>(p));
    if (auto p = middle.find(static_cast<char>(ch)); p != std::string_view::npos) return key::extended(30 + static_cast<int>(p));
    if (auto p = bottom.find(static_cast<char>(ch)); p != std::string_view::npos) return key::extended(44 + static_cast<int>(p));
    if (ch >= '1' && ch <= '9') return key::extended(120 + (ch - '1'));
    if (ch == '0') return key::extended(129);
    if (ch == '-') return key::extended(130);
    if (ch == '=') return key::extended(131);
    return std::nullopt;
}

// The key of a "CSI n ~" number (vt220 and Linux console numbering).
std::optional<Base> tildeKey(int n) {
    switch (n) {
        case 1: case 7: return Base::Home;
        case 2: return Base::Ins;
        case 3: return Base::Del;
        case 4: case 8: return Base::End;
        case 5: return Base::PgUp;
        case 6: return Base::PgDn;
        case 11: case 12: case 13: case 14: case 15: return functionKey(n - 10);
        case 17: case 18: case 19: case 20: case 21: return functionKey(n - 11);
        case 23: case 24: return functionKey(n - 12);
        default: return std::nullopt;
    }
}

// The key of the final character of "CSI 1;m X" or "SS3 X".
std::optional<Base> letterKey(char final) {
    switch (final) {
        case 'A': return Base::Up;
        case 'B': return Base::Down;
        case 'C': return Base::Right;
        case 'D': return Base::Left;
        case 'H': return Base::Home;
        case 'F': return Base::End;
        case 'P': return Base::F1;
        case 'Q': return functionKey(2);
        case 'R': return functionKey(3);
        case 'S': return functionKey(4);
        default: return std::nullopt;
    }
}

// Parameters of a control sequence: numbers separated by ';', empty ones 0.
std::optional<std::vector<int>> parameters(std::string_view text) {
    std::vector<int> values{0};
    for (char ch : text) {
        if (ch == ';') {
            values.push_back(0);
        } else if (ch >= '0' && ch <= '9') {
            if (values.back() > 9999) return std::nullopt;
            values.back() = values.back() * 10 + (ch - '0');
        } else {
            return std::nullopt;
        }
    }
    return values;
}

std::optional<std::string> controlSequenceKey(std::string_view params, char final) {
    if (final == 'Z') return key::shiftTab;
    auto values = parameters(params);
    if (!values) return std::nullopt;
    const std::vector<int>& v = *values;
    switch (final) {
        case '~': case '^': case '$': case '@': {
            auto base = tildeKey(v[0]);
            if (!base) return std::nullopt;
            int modifiers = v.size() > 1 ? modifierBits(v[1]) : 0;
            // rxvt marks Ctrl, Shift and both by the final character.
            if (final == '^') modifiers |= ctrlBit;
            if (final == '$') modifiers |= shiftBit;
            if (final == '@') modifiers |= ctrlBit | shiftBit;
            return keyText(*base, modifiers);
        }
        default: {
            auto base = letterKey(final);
            if (!base) return std::nullopt;
            // "CSI 1;5D" (xterm) or the older "CSI 5D".
            int modifiers = v.size() > 1 ? modifierBits(v[1]) : (v[0] > 1 ? modifierBits(v[0]) : 0);
            return keyText(*base, modifiers);
        }
    }
}

std::optional<std::string> singleShiftKey(std::string_view params, char final) {
    static constexpr std::string_view keypad = "*+,-./0123456789";  // SS3 j .. y
    int modifiers = 0;
    if (!params.empty()) {
        auto values = parameters(params);
        if (!values || values->size() != 1) return std::nullopt;
        modifiers = modifierBits(values->front());
    }
    if (auto base = letterKey(final)) return keyText(*base, modifiers);
    if (final == 'M') return key::enter;
    if (final == 'X') return std::string("=");
    if (final >= 'j' && final <= 'y') return std::string(1, keypad[static_cast<std::size_t>(final - 'j')]);
    // rxvt: Ctrl with the cursor keys.
    switch (final) {
        case 'a': return keyText(Base::Up, ctrlBit);
        case 'b': return keyText(Base::Down, ctrlBit);
        case 'c': return keyText(Base::Right, ctrlBit);
        case 'd': return keyText(Base::Left, ctrlBit);
        default: return std::nullopt;
    }
}

constexpr int escapeByte = 0x1b;
constexpr std::size_t longestSequence = 32;

bool isByte(int unit) { return unit >= 0 && unit <= 0xff; }

// Where an escape sequence that starts at units[0] (ESC) ends.
enum class Scan { Whole, CutShort, Broken };
struct SequenceEnd {
    Scan scan;
    std::size_t length;  // Whole: the sequence's length; Broken: units to drop
};

SequenceEnd scanSequence(std::span<const int> u) {
    // u[0] is ESC and u[1] is '[' or 'O'.
    std::size_t i = 2;
    if (u[1] == '[' && i < u.size() && u[i] == '[') {
        // Linux console F1..F5: ESC [ [ A .. E.
        if (i + 1 >= u.size()) return {Scan::CutShort, 0};
        return isByte(u[i + 1]) && u[i + 1] >= 0x40 && u[i + 1] <= 0x7e ? SequenceEnd{Scan::Whole, i + 2}
                                                                          : SequenceEnd{Scan::Broken, i + 1};
    }
    while (i < u.size() && i < longestSequence) {
        int b = u[i];
        if (b >= 0x30 && b <= 0x3f) {
            ++i;
            continue;
        }
        if (b >= 0x20 && b <= 0x7e) return {Scan::Whole, i + 1};
        return {Scan::Broken, i};
    }
    if (i >= longestSequence) return {Scan::Broken, i};
    return {Scan::CutShort, 0};
}

std::string bytesOf(std::span<const int> units) {
    std::string s;
    for (int u : units) s += static_cast<char>(static_cast<unsigned char>(u));
    return s;
}

// The length of the UTF-8 character that starts with the lead byte, 0 when
// the byte cannot start one.
int utf8Length(int lead) {
    if (lead >= 0xc2 && lead <= 0xdf) return 2;
    if (lead >= 0xe0 && lead <= 0xef) return 3;
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    return 0;
}

}  // namespace

std::optional<std::string> keyTextOfSequence(std::string_view s) {
    if (s == "\x1b\t") return key::shiftTab;  // the Linux console's Shift+Tab
    if (s.size() < 3 || s[0] != '\x1b') return std::nullopt;
    char final = s.back();
    if (s[1] == '[') {
        if (s.size() == 4 && s[2] == '[') {
            if (final >= 'A' && final <= 'E') return keyText(functionKey(final - 'A' + 1), 0);
            return std::nullopt;
        }
        return controlSequenceKey(s.substr(2, s.size() - 3), final);
    }
    if (s[1] == 'O') return singleShiftKey(s.substr(2, s.size() - 3), final);
    return std::nullopt;
}

std::optional<std::string> keyTextOfCursesKey(int code) {
    if (code >= KEY_F(1) && code <= KEY_F(63)) {
        int n = code - KEY_F(0);
        int group = (n - 1) / 12;  // F13-F24 Shift, F25-F36 Ctrl, F37-F48 Ctrl+Shift, F49- Alt
        static constexpr int groupModifiers[] = {0, shiftBit, ctrlBit, ctrlBit | shiftBit, altBit, altBit | shiftBit};
        return keyText(functionKey((n - 1) % 12 + 1), groupModifiers[group]);
    }
    switch (code) {
        case KEY_HOME: case KEY_A1: case KEY_FIND: case KEY_SHOME: return keyText(Base::Home, 0);
        case KEY_END: case KEY_C1: case KEY_SELECT: case KEY_SEND: return keyText(Base::End, 0);
        case KEY_UP: case KEY_SR: return keyText(Base::Up, 0);
        case KEY_DOWN: case KEY_SF: return keyText(Base::Down, 0);
        case KEY_LEFT: case KEY_SLEFT: return keyText(Base::Left, 0);
        case KEY_RIGHT: case KEY_SRIGHT: return keyText(Base::Right, 0);
        case KEY_PPAGE: case KEY_A3: case KEY_SPREVIOUS: return keyText(Base::PgUp, 0);
        case KEY_NPAGE: case KEY_C3: case KEY_SNEXT: return keyText(Base::PgDn, 0);
        case KEY_IC: case KEY_SIC: return keyText(Base::Ins, 0);
        case KEY_DC: case KEY_SDC: return keyText(Base::Del, 0);
        case KEY_BTAB: return key::shiftTab;
        case KEY_ENTER: return key::enter;
        case KEY_BACKSPACE: return key::backspace;
        default: return std::nullopt;
    }
}

namespace {
struct NamedBase {
    std::string_view name;
    Base base;
};
constexpr std::array<NamedBase, 10> namedBases = {{
    {"kHOM", Base::Home}, {"kUP", Base::Up},   {"kPRV", Base::PgUp}, {"kLFT", Base::Left},
    {"kRIT", Base::Right}, {"kEND", Base::End}, {"kDN", Base::Down},  {"kNXT", Base::PgDn},
    {"kIC", Base::Ins},   {"kDC", Base::Del},
}};
}  // namespace

std::optional<std::string> keyTextOfKeyName(std::string_view name) {
    if (name.size() < 2) return std::nullopt;
    char digit = name.back();
    if (digit < '2' || digit > '8') return std::nullopt;
    std::string_view stem = name.substr(0, name.size() - 1);
    for (const NamedBase& nb : namedBases)
        if (nb.name == stem) return keyText(nb.base, digit - '1');
    return std::nullopt;
}

std::vector<std::string> modifiedKeyBaseNames() {
    std::vector<std::string> names;
    for (const NamedBase& nb : namedBases) names.emplace_back(nb.name);
    return names;
}

std::vector<std::string> knownKeySequences() {
    std::vector<std::string> seqs;
    const std::string csi = "\x1b[";
    const std::string ss3 = "\x1bO";
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24}) {
        std::string num = std::to_string(n);
        seqs.push_back(csi + num + "~");
        for (int m = 2; m <= 8; ++m) seqs.push_back(csi + num + ";" + std::to_string(m) + "~");
        for (char rxvt : {'^', '$', '@'}) seqs.push_back(csi + num + rxvt);
    }
    for (char f : std::string_view("ABCDHFPQRS")) {
        if (f < 'P') seqs.push_back(csi + f);
        seqs.push_back(ss3 + f);
        for (int m = 2; m <= 8; ++m) seqs.push_back(csi + "1;" + std::to_string(m) + f);
    }
    seqs.push_back(csi + "Z");
    for (char f : std::string_view("ABCDE")) seqs.push_back(csi + "[" + f);
    for (char f : std::string_view("Mjklmnopqrstuvwxyabcd")) seqs.push_back(ss3 + f);
    return seqs;
}

namespace {

// What one step of the decoder did: the units it used up, or that the rest
// of a key may still come (then it used none).
struct Step {
    std::size_t used = 0;
    bool cutShort = false;
};
constexpr Step waitForMore{0, true};

// A code of the terminal library (a function key it decoded itself).
Step codeStep(int u, const std::map<int, std::string>& extraCodes, std::string& text) {
    if (auto it = extraCodes.find(u); it != extraCodes.end()) {
        text += it->second;
    } else if (auto t = keyTextOfCursesKey(u)) {
        text += *t;
    }
    return {1};
}

// A key that starts with ESC (rest[0]).
Step escapeStep(std::span<const int> rest, std::string& text) {
    if (rest.size() == 1 || !isByte(rest[1])) {
        // The terminal library has already waited for the rest of a
        // sequence: an ESC on its own is the Esc key.
        text += key::escape;
        return {1};
    }
    const int next = rest[1];
    if (next == '[' || next == 'O') {
        if (rest.size() == 2) return waitForMore;
        const SequenceEnd end = scanSequence(rest);
        if (end.scan == Scan::CutShort) return waitForMore;
        if (end.scan == Scan::Whole) {
            if (auto t = keyTextOfSequence(bytesOf(rest.first(end.length)))) text += *t;
        }
        return {end.length};
    }
    if (next == '\t') {
        text += key::shiftTab;
        return {2};
    }
    if (next >= 0x20 && next <= 0x7e) {
        // Alt held with a character.
        if (auto t = altKey(static_cast<unsigned char>(next))) text += *t;
        return {2};
    }
    text += key::escape;
    return {1};
}

// A character of more than one UTF-8 byte (rest[0] is 0x80 or above).
Step utf8Step(std::span<const int> rest, std::string& text) {
    const auto length = static_cast<std::size_t>(utf8Length(rest[0]));
    if (length == 0) return {1};
    auto continuation = [](int b) { return isByte(b) && (b & 0xc0) == 0x80; };
    if (length > rest.size()) {
        // Cut short: the rest may still come if what came so far belongs to it.
        const bool tailOk = std::all_of(rest.begin() + 1, rest.end(), continuation);
        return tailOk ? waitForMore : Step{1};
    }
    std::string bytes;
    for (std::size_t k = 0; k < length; ++k) {
        if (k > 0 && !continuation(rest[k])) return {1};
        bytes += static_cast<char>(static_cast<unsigned char>(rest[k]));
    }
    // Only the code page's upper half: a typed symbol that stands for
    // a control character on screen is not that control key.
    if (auto converted = utf8ToCp437(bytes);
        converted && converted->size() == 1 && static_cast<unsigned char>((*converted)[0]) >= 0x80)
        text += *converted;
    return {length};
}

// A byte that is a key by itself.
Step byteStep(int u, std::string& text) {
    if (u == 0) {
        text += key::extended(3);  // Ctrl+@ / Ctrl+Space
    } else if (u == '\n') {
        text += key::enter;
    } else if (u == 0x7f) {
        text += key::backspace;
    } else {
        text += static_cast<char>(u);
    }
    return {1};
}

}  // namespace

DecodedKeys decodeKeys(std::span<const int> units, bool complete, const std::map<int, std::string>& extraCodes) {
    DecodedKeys out;
    std::size_t i = 0;
    while (i < units.size()) {
        const int u = units[i];
        const std::span<const int> rest = units.subspan(i);
        const Step step = !isByte(u)          ? codeStep(u, extraCodes, out.text)
                          : u == escapeByte ? escapeStep(rest, out.text)
                          : u >= 0x80       ? utf8Step(rest, out.text)
                                            : byteStep(u, out.text);
        if (step.cutShort) {
            // A key whose remaining units may still come waits for them;
            // at the end of the input it is dropped.
            if (complete) i = units.size();
            break;
        }
        i += step.used;
    }
    out.consumed = i;
    return out;
}

}  // namespace pd
