/*
 * Maps single bytes to Unicode code points and back, and builds the string conversions on those
 * steps. Two constant tables hold what cannot be computed: the code points of the bytes from 0x80
 * up and the pictures of the control bytes. On the way out each byte is looked up and encoded by
 * appendUtf8. On the way in utf8ToCp437 decodes and checks each sequence, then searches the upper
 * table. The functions share nothing but constants, so they can be called in any order.
 */
#include "platform/cp437.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace pd {

namespace {

// Bytes 0x80 to 0xFF.
constexpr std::array<char32_t, 128> upperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The screen symbols of the control bytes 0x00 to 0x1F (byte 0 is a blank).
constexpr std::array<char32_t, 32> controlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};

constexpr char32_t houseGlyph = 0x2302;  // byte 0x7F
constexpr char32_t replacement = 0xFFFD;

// The range 0xD800 to 0xDFFF is set aside for UTF-16 surrogates, which have no valid UTF-8 form.
bool isScalarValue(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

}  // namespace

char32_t cp437ToUnicode(unsigned char byte) {
    return byte < 0x80 ? static_cast<char32_t>(byte) : upperHalf[byte - 0x80];
}

std::optional<unsigned char> unicodeToCp437(char32_t character) {
    if (character < 0x80) return static_cast<unsigned char>(character);
    // The table's index is the byte less 0x80: U+00E9 stands at index 2 and gives 0x82. The
    // control pictures are not searched, so U+263A gives nullopt although cp437Glyph produces it
    // for byte 1.
    for (std::size_t i = 0; i < upperHalf.size(); ++i)
        if (upperHalf[i] == character) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

char32_t cp437Glyph(unsigned char byte) {
    if (byte < 0x20) return controlGlyphs[byte];
    if (byte == 0x7F) return houseGlyph;
    return cp437ToUnicode(byte);
}

void appendUtf8(std::string& out, char32_t c) {
    if (!isScalarValue(c)) c = replacement;
    auto put = [&out](unsigned value) { out += static_cast<char>(static_cast<unsigned char>(value)); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        // Two bytes carry 5 and 6 bits: U+00E9 gives 0xC3 (0xE9 >> 6 is 3) and 0xA9 (the low bits
        // are 0x29).
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+2592 becomes 0xE2 0x96 0x92.
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

std::string cp437ScreenText(std::string_view bytes, bool keepTabs) {
    std::string out;
    // A lower bound only: a byte from 0x80 up takes two or three bytes in UTF-8, and the string
    // grows for those.
    out.reserve(bytes.size());
    for (char b : bytes) appendUtf8(out, keepTabs && b == '\t' ? U'\t' : cp437Glyph(static_cast<unsigned char>(b)));
    return out;
}

std::string cp437ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char b : bytes) appendUtf8(out, cp437ToUnicode(static_cast<unsigned char>(b)));
    return out;
}

bool utf8ToCp437(std::string_view text, std::string& out) {
    out.clear();
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at != end) {
        // A run of ASCII, which is the same bytes in both, is copied whole;
        // it is looked for eight bytes at a time.
        const char* run = at;
        while (end - at >= 8) {
            std::uint64_t w;
            // Copied rather than read through a cast pointer, since the text may start at any
            // alignment.
            std::memcpy(&w, at, 8);
            // The mask holds the top bit of each of the eight bytes, so the test does not depend
            // on byte order. It stops without advancing; the loop below finds which byte is not
            // ASCII.
            if (w & 0x8080808080808080u) break;
            at += 8;
        }
        while (at != end && static_cast<unsigned char>(*at) < 0x80) ++at;
        out.append(run, at);
        if (at == end) break;
        const auto lead = static_cast<unsigned char>(*at);
        const int length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
        // Length 0 is a byte that cannot start a sequence, such as a stray 0x80 to 0xBF. The
        // second test keeps at[k] below inside the text when a sequence is cut off.
        if (length == 0 || end - at < length) return false;
        char32_t c = length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(at[k]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms and values outside Unicode are not valid UTF-8.
        constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // The row is indexed by length. The bytes 0xC0 0xAF decode to 0x2F, which is below the
        // 0x80 a two-byte form must reach, so they are refused.
        if (c < least[length] || !isScalarValue(c)) return false;
        const auto byte = unicodeToCp437(c);
        if (!byte) return false;
        out += static_cast<char>(*byte);
        at += length;
    }
    return true;
}

std::optional<std::string> utf8ToCp437(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    if (!utf8ToCp437(text, out)) return std::nullopt;
    return out;
}

}  // namespace pd
