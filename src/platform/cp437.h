// Code page 437, the 8-bit character set of the program's texts and files,
// and its Unicode equivalents for the terminal and the hand-over file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pd {

// The character of a CP437 byte as text: bytes 0x00-0x7F are the same code
// points (so control characters stay control characters), 0x80-0xFF the
// accented letters, box drawing and symbols of the code page.
char32_t cp437ToUnicode(unsigned char byte);
// The inverse of cp437ToUnicode; nullopt for a character the code page lacks.
std::optional<unsigned char> unicodeToCp437(char32_t character);

// The glyph a PC screen shows for a byte: as cp437ToUnicode, except that the
// control bytes 0x01-0x1F and 0x7F show their graphic symbols (smileys,
// arrows, the house) and byte 0 shows as a blank.
char32_t cp437Glyph(unsigned char byte);

// Appends the UTF-8 form of a code point (one that is not a valid Unicode
// scalar value becomes U+FFFD).
void appendUtf8(std::string& out, char32_t character);

// CP437 bytes as the UTF-8 text of what a PC screen shows for them, byte
// by byte through cp437Glyph, so that no control character reaches a
// terminal or a page; with `keepTabs` a tab stays a tab.
std::string cp437ScreenText(std::string_view bytes, bool keepTabs = false);
// CP437 bytes as UTF-8 text, byte by byte through cp437ToUnicode.
std::string cp437ToUtf8(std::string_view bytes);
// UTF-8 text as CP437 bytes; nullopt when the text is not valid UTF-8 or
// holds a character the code page lacks.
std::optional<std::string> utf8ToCp437(std::string_view text);
// The same into `out`, whose room is used again (what it held is replaced);
// false when utf8ToCp437 gives nullopt, and `out` then holds a part.
bool utf8ToCp437(std::string_view text, std::string& out);

}  // namespace pd
