// The keys of every screen, in one table: the menu takes its allowed keys
// from it, --help lists it, and a test holds the README's Keys table and
// the manual page's KEYS section to it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pd {

struct KeyBinding {
    std::string_view key;     // as the user reads it: "1", "SPACE", "PgUp, PgDn"
    std::string_view effect;  // what it does, after the key
    std::string_view text = {};  // the key text a screen tests, where it takes it from here
    // The key texts the screen acts on for it, where the screen asks the
    // table which keys it takes (letters in both cases).
    std::vector<std::string_view> texts = {};
};

struct ScreenKeys {
    std::string_view screen;  // as the README's Keys table names it
    std::string_view brief;   // as --help names it
    std::string_view manual;  // the manual page's subsection of it ("" for the KEYS section's opening)
    std::vector<KeyBinding> keys;
};

const std::vector<ScreenKeys>& keyTable();
// The screen of that name in the table (the first one for a name it lacks).
const ScreenKeys& screenKeys(std::string_view screen);

// Whether the screen acts on that key text: one of the texts of its keys.
bool takesKey(const ScreenKeys& s, std::string_view keyText);

// The post-design menu's allowed keys (Q and + aside, which every menu takes).
std::string menuKeys();

// One screen's keys as the README's Keys table writes them ("`1` save, ...")
// and as --help does ("1 save, ...").
std::string keysInMarkdown(const ScreenKeys& s);
std::string keysInWords(const ScreenKeys& s);

}  // namespace pd
