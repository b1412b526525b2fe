/*
 * Keeps the keys of all screens in one static table and answers from it: a screen's row by name,
 * whether a screen acts on a key text, the menu's key string, and a screen's keys written out as
 * one line. Each answer reads its own part of a binding: menuKeys joins `text`, takesKey searches
 * `texts`, and the written lines use `key` and `effect`. A binding with neither `text` nor `texts`
 * is therefore shown to the user but reported by neither of the first two.
 */
#include "console/key_table.h"

#include <algorithm>

#include "console/console.h"

namespace pd {

namespace {

// Writes each binding as key, blank, effect. With `quoted` set, only a key of one character gets
// backticks: "1" gives "`1` save", while "SPACE" stays plain. A screen without keys gives an empty
// text.
std::string joined(const ScreenKeys& s, bool quoted) {
    std::string text;
    for (const KeyBinding& k : s.keys) {
        // The separator goes in front of each entry but the first, so the line never ends in a
        // comma.
        if (!text.empty()) text += ", ";
        const bool character = k.key.size() == 1;
        text += quoted && character ? "`" + std::string(k.key) + "`" : std::string(k.key);
        text += " ";
        text += k.effect;
    }
    return text;
}

}  // namespace

const std::vector<ScreenKeys>& keyTable() {
    // Built on the first call and kept until the program ends; the views in it point at literals,
    // so references and views taken from it stay good. In a binding the third value is `text` and
    // the fourth `texts`; a `{}` in third place leaves `text` empty where only `texts` is wanted.
    // The post-design menu must stay the first row, because screenKeys falls back on the front of
    // the table.
    static const std::vector<ScreenKeys> table = {
        {"post-design menu",
         "menu",
         "Post-design menu",
         {{"1", "save", "1"},
          {"2", "load", "2"},
          {"3", "view profile", "3"},
          {"4", "notes", "4"},
          {"$", "notes in the external editor", "$"},
          {"5", "batch over a directory", "5"},
          {"%", "block run", "%"},
          {"F", "features", "F"},
          {"R", "resave", "R"},
          {"S", "standard directory", "S"},
          {"?", "(after S) lists the directories below it"},
          {"SPACE", "recalculate", " "},
          {"RETURN", "back to the main program (with notes that could not be written it first asks \"Notes not saved: "
                     "hand back anyway?\", \"No\" first)", "\r"},
          {"Q", "quit (nothing is handed back)"},
          {"2, 5, %", "with a changed design first ask \"Design not saved: load anyway?\" (\"No\" first), "
                      "as Q asks \"quit anyway?\""}}},
        {"every menu, chooser and list",
         "menus, lists",
         "",
         {{"Q", "ends the program at once", {}, {"Q"}}, {"+", "blanks the screen until a key", {}, {"+"}}}},
        {"option chooser (prompt row), lists",
         "choosers, lists",
         "Choosers and lists",
         {{"arrows, Home, End", "move", {}, {key::left, key::right, key::up, key::down, key::home, key::end}},
          {"a digit or first letter", "moves to its option"},
          {"Enter", "chooses", {}, {key::enter, key::tab, key::shiftTab, key::f10}},
          {"PgUp, PgDn", "leave", {}, {key::pgUp, key::pgDn}}}},
        {"file selector",
         "file selector",
         "File selector",
         {{"a number", "picks a file"},
          {"ENTER NEW FILENAME", "takes a typed name (with or without its extension); a file that is there, "
                                 "picked or typed, is asked \"Overwrite file NAME\" with \"No! Don't!\" first"},
          {"OPTIONS then Abandon", "goes back without one"}}},
        {"text fields",
         "text fields",
         "Text fields",
         {{"Enter, Tab, Shift+Tab, Up, Down, F10, Ctrl+Q", "end the edit", {},
           {key::enter, key::tab, key::shiftTab, key::up, key::down, key::f10, key::ctrlQ}},
          {"Esc", "abandons it, the field back as it was", {}, {key::escape}},
          {"other control keys", "are never typed"}}},
        {"profile viewer",
         "profile viewer",
         "Profile viewer",
         {{"Esc", "goes back", {}, {key::escape}},
          {"Q", "ends the program at once", {}, {"Q", "q"}},
          {"PgUp, PgDn, Home, End, arrows", "move", {},
           {key::pgUp, key::pgDn, key::home, key::end, key::up, key::down, key::left, key::right, key::ctrlLeft,
            key::ctrlRight}},
          {"F", "finds", {}, {"F", "f"}},
          {"F3", "finds the next", {}, {key::f3, key::ctrlF3}},
          {"P", "prints", {}, {"P", "p"}},
          {"R", "shows a ruler", {}, {"R", "r"}}}},
        {"notes editor",
         "notes editor",
         "Notes editor",
         {{"F10", "saves and goes back (notes that cannot be written are kept for the next edit, and a notes "
                  "file changed meanwhile is written over only after \"Notes file changed since it was read: "
                  "write over it?\")"},
          {"Ctrl+Q", "abandons (goes back without saving)"}}},
        {"features view",
         "features view",
         "Features view",
         {{"any key", "turns the page; the second brings the menu back"}}},
        {"batch runs", "batch runs", "Batch runs", {{"any key", "ends the pause it falls in"}}},
        {"`korvante` stand-in",
         "stand-in",
         "Stand-in main program",
         {{"Enter", "starts the post-design menu", {}, {key::enter}}, {"Q", "ends", {}, {"Q", "q"}}}},
    };
    return table;
}

// The name must equal `screen` exactly, case included; `brief` and `manual` are not searched.
const ScreenKeys& screenKeys(std::string_view screen) {
    for (const ScreenKeys& s : keyTable())
        if (s.screen == screen) return s;
    // Needs a table with at least one row, since front() of an empty vector is undefined.
    return keyTable().front();
}

// Compares whole key texts with case, so a letter that works both ways needs both forms listed:
// the profile viewer has "F" and "f". A screen whose bindings carry no `texts`, such as the
// post-design menu, gets false for every key.
bool takesKey(const ScreenKeys& s, std::string_view keyText) {
    return std::any_of(s.keys.begin(), s.keys.end(), [&](const KeyBinding& k) {
        return std::find(k.texts.begin(), k.texts.end(), keyText) != k.texts.end();
    });
}

// Joins the texts in table order, and a binding without one adds nothing. The present table gives
// "1234$5%FRS" followed by a blank and a carriage return, twelve keys of one character each; "?"
// and "Q" are left out because their bindings have no `text`.
std::string menuKeys() {
    std::string keys;
    for (const KeyBinding& k : screenKeys("post-design menu").keys) keys += k.text;
    return keys;
}

std::string keysInMarkdown(const ScreenKeys& s) { return joined(s, true); }
std::string keysInWords(const ScreenKeys& s) { return joined(s, false); }

}  // namespace pd
