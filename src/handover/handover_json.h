// JSON pieces of the hand-over file: a parser that keeps the text of every
// fractional number (so a single is read straight from its digits, with one
// rounding, and an unknown value goes back digit for digit), the text of a
// kept value, and the texts of singles and strings as the writer puts them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pd::handover {

// Objects keep the order of their keys, so unknown objects go back as they came.
using Json = nlohmann::ordered_json;

// A piece of text of up to seven characters in one block of eight bytes, so
// that it is written by one copy of a fixed size (the room for all eight is
// the writer's to keep), after which the end moves on by its length.
struct TextBlock {
    char text[7] = {};
    unsigned char length = 0;
};
static_assert(sizeof(TextBlock) == 8);

inline char* putBlock(char* out, const TextBlock& block) {
    std::memcpy(out, &block, sizeof block);
    return out + block.length;
}

// Of eight bytes of a JSON string read as one word: a mark on the high bit
// of each byte that ends the plain run (a quote, a backslash, a control
// character, or a byte of a character beyond ASCII). The lowest mark is
// exact (a byte below it is plain and borrows nothing), and a word of plain
// bytes has none.
inline std::uint64_t stopsIn(std::uint64_t w) {
    constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    const auto zeroBytes = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
    return (w & highs) | ((w - 0x20 * ones) & ~w & highs) | zeroBytes(w ^ ('"' * ones)) | zeroBytes(w ^ ('\\' * ones));
}

// Eight characters of code 0 as a JSON string holds them: the padding of a
// fixed text never set.
inline constexpr std::string_view eightNulEscapes = "\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000";

// Values nested deeper than this are refused.
inline constexpr std::size_t deepestNesting = 256;

// Parses `text`; a number with a fraction or an exponent is held as a binary
// value carrying its text (JSON text itself can never produce a binary value).
// Throws HandoverError naming the file for text that is not JSON
// ("<fileName>: not valid JSON: ..."), a key given twice in one object, or
// values nested deeper than 256 levels.
Json parseKeepingNumbers(std::string_view text, const std::string& fileName);

// Throws the HandoverError of parseKeepingNumbers when `text` is not JSON,
// without building the document; returns when it is (keys given twice and
// nesting are not looked at).
void refuseIfNotJson(std::string_view text, const std::string& fileName);
// The same for a text with a fault that the parser meets reading `lead` and
// then `text` from `resumeAt`, where only space stands before the token it
// cannot take, which the tree stopped in at `stoppedAt`; `lastTokenAt` is
// where the last string or number before `resumeAt` begins, npos for none
// (see JsonTree::faultLead). Throws the refusal as the parser words it
// reading the whole text. Returns when the parser finds no fault that way.
void refuseAtFault(std::string_view text, std::size_t resumeAt, std::size_t stoppedAt, std::string_view lead,
                   std::size_t lastTokenAt, const std::string& fileName);

bool isNumberText(const Json& value);
std::string numberTextOf(const Json& value);

// The JSON text of a parsed value, numbers as they were written.
std::string valueText(const Json& value);

// The text of a single: the shortest decimal that reads back to the same
// single ("-0.0" for negative zero), or "NaN", "Infinity", "-Infinity" as
// JSON strings.
std::string singleText(float value);
// The same written at `out`, which has room for singleTextRoom characters;
// gives the end.
inline constexpr std::size_t singleTextRoom = 32;
// The commonest value of a design, 0, is written on the spot, any other by
// putOtherSingleText.
char* putOtherSingleText(char* out, float value);
inline char* putSingleText(char* out, float value) {
    if (std::bit_cast<std::uint32_t>(value) == 0) {
        *out = '0';
        return out + 1;
    }
    return putOtherSingleText(out, value);
}

// The length of the whole UTF-8 character at `at` (shortest form, no
// surrogate, at most U+10FFFF); 0 when the bytes there are not one.
std::size_t utf8Length(std::string_view text, std::size_t at);

// A JSON string literal of UTF-8 text; control characters as escapes. A
// byte that is not part of a whole UTF-8 character (a file name of another
// encoding) becomes U+FFFD, so that the literal is always valid UTF-8.
std::string jsonString(std::string_view utf8);
void appendJsonString(std::string& out, std::string_view utf8);
// The JSON string literal of code page 437 bytes, shown as their Unicode
// characters (jsonString of their UTF-8 text), written at `out`, which has
// room for cp437JsonRoom(bytes) characters; gives the end. The room is that
// of the longest literal (six characters a byte, the quotes) and two more,
// since each byte is written as a block of eight.
inline constexpr std::size_t cp437JsonRoom(std::size_t bytes) { return 6 * bytes + 4; }
char* putCp437JsonString(char* out, std::string_view cp437);

}  // namespace pd::handover
