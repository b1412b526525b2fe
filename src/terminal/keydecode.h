// Turning terminal input into the program's key texts: one character for an
// ordinary key, NUL and a code character for an extended key (F10 = NUL 68,
// Ctrl+Left = NUL 115, ...). Pure functions, so that every sequence can be
// checked without a terminal.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

// A unit of terminal input is either a byte (0 to 255) or a key code that the
// terminal library decoded itself (curses codes, KEY_MIN and above).
struct DecodedKeys {
    // The key texts of the whole keys found, one after another.
    std::string text;
    // The number of units used. Units left over start a key whose bytes have
    // not all arrived yet (an escape sequence or a UTF-8 character cut short).
    std::size_t consumed = 0;
};

// Decodes terminal input. With `complete` set, nothing more will come, so a
// key cut short is dropped instead of left over. `extraCodes` gives the key
// texts of key codes that the terminal library hands out at run time; they
// take precedence over the standard curses codes. Input that is no key the
// program knows (an unknown escape sequence, a character outside code page
// 437) is dropped.
DecodedKeys decodeKeys(std::span<const int> units, bool complete,
                       const std::map<int, std::string>& extraCodes = {});

// The key text of a whole escape sequence ("\x1b[1;5D" gives NUL 115);
// nullopt for a sequence that is no key the program knows.
std::optional<std::string> keyTextOfSequence(std::string_view sequence);

// The key text of a standard curses key code (KEY_F(10) gives NUL 68).
std::optional<std::string> keyTextOfCursesKey(int code);

// The key text of a terminfo key name with a modifier digit, as ncurses
// names its extended keys: "kLFT5" (Ctrl+Left) gives NUL 115.
std::optional<std::string> keyTextOfKeyName(std::string_view name);
// The terminfo base names that keyTextOfKeyName knows ("kLFT", "kHOM", ...).
std::vector<std::string> modifiedKeyBaseNames();

// The escape sequences that terminals send for the keys the program knows,
// in the forms of xterm, tmux/screen, rxvt and the Linux console; the
// terminal registers those that its description lacks.
std::vector<std::string> knownKeySequences();

}  // namespace pd
