/*
 * Drives editField with scripted keys and checks what it leaves behind: the caller's text at its
 * full width, the returned copy without trailing blanks, the exit word in s.resultText, and the
 * cells and colours on the screen. The length of the string passed in is the width of the field,
 * so each test sets the width by its starting text. Keys are queued before the call, since
 * editField reads them until one ends the edit; what remains in the script then shows where it
 * stopped. Later tests cover positions taken from the cursor, the empty field and a field too wide
 * for its row.
 */
#include "standutl/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_table.h"
#include "console/scripted_console.h"
#include "standutl/every_key_text.h"

namespace pd {
namespace {

struct FieldEditorTest : ::testing::Test {
    ScriptedConsole sc;
    ConsoleValues s;

    // Row and column count from 1, as on the screen, while the substr offsets on row texts in
    // these tests count from 0.
    void expectCell(int row, int column, unsigned char ch, int fg, int bg) {
        const Cell& cell = sc.cell(row, column);
        EXPECT_EQ(cell.ch, ch) << "row " << row << " column " << column;
        EXPECT_EQ(cell.fg, fg) << "row " << row << " column " << column;
        EXPECT_EQ(cell.bg, bg) << "row " << row << " column " << column;
    }
};

TEST_F(FieldEditorTest, TypedNameKeepsFullWidthAndReturnsTrimmed) {
    // Eight blanks make a field eight characters wide; an empty string would leave nothing to
    // edit.
    std::string name(8, ' ');
    // A stale word shows that ending with Enter really clears resultText instead of leaving it
    // alone.
    s.resultText = "left over";
    sc.type("tank").press(key::enter);
    EXPECT_EQ(editField(s, name, 23, 20), "tank");
    EXPECT_EQ(name, "tank    ");
    EXPECT_EQ(s.resultText, "");
    EXPECT_TRUE(sc.script.empty());
    // Offset 19 is column 20, where the field starts.
    EXPECT_EQ(sc.rowText(23).substr(19, 8), "tank    ");
    EXPECT_EQ(console().foreground, 7);
    EXPECT_EQ(console().background, 0);
}

// Each case starts on a fresh field at row 10, column 5, ends with Enter,
// and gives the full-width text the caller keeps.
TEST_F(FieldEditorTest, EditingKeys) {
    struct Case {
        const char* name;
        std::string start;
        std::vector<std::string> keys;
        std::string text;
    };
    // Positions count from 1. For "insert in the middle", Right goes to position 2, x turns abc
    // into axb and pushes c out, then y at position 3 pushes b out and leaves axy. For "Backspace
    // closes up and pads", the cursor is on c at position 3, removing b gives "acd " with the
    // cursor at 2, and X replaces c. In "one two six" the words start at 1, 5 and 9, which is
    // where the Ctrl+arrow cases place their X.
    const Case cases[] = {
        {"overwrite past the end keeps replacing the last character", "   ", {"a", "b", "c", "d"}, "abd"},
        {"insert at 1 pushes the last character out", "abc", {key::ins, "x"}, "xab"},
        {"insert in the middle", "abc", {key::right, key::ins, "x", "y"}, "axy"},
        {"Ins switches back to overwrite", "abc", {key::ins, key::ins, "x"}, "xbc"},
        {"Backspace at 1 does nothing", "abc", {key::backspace}, "abc"},
        {"Backspace closes up and pads", "abcd", {key::right, key::right, key::backspace, "X"}, "aXd "},
        {"Backspace at the last position removes the character before it", "abc",
         {key::right, key::right, key::right, key::backspace}, "ac "},
        {"Del at the last position blanks it", "abc", {key::right, key::right, key::del}, "ab "},
        {"Del closes up and the cursor stays", "abcd", {key::right, key::del, "X"}, "aXd "},
        {"Left at 1 does not wrap", "abc", {key::left, "x"}, "xbc"},
        {"Right at the end does not wrap", "abc", {key::right, key::right, key::right, key::right, "x"}, "abx"},
        {"Ctrl+Y blanks the field, the cursor stays", "abc", {key::right, key::ctrlY, "z"}, " z "},
        {"Home moves to the start", "abc", {key::right, key::right, key::home, "X"}, "Xbc"},
        {"Home then a name types the name", "        ", {key::home, "t", "a", "n", "k"}, "tank    "},
        {"End moves just after the text", "ab  ", {key::end, "X"}, "abX "},
        {"End in a full field goes to its last position", "abc", {key::end, "X"}, "abX"},
        {"other extended keys are not typed", "abc",
         {key::right, key::pgUp, key::pgDn, key::extended(59), key::ctrlF3, "X"}, "aXc"},
        {"control characters are not typed", "abc",
         {std::string(1, '\x01'), std::string(1, '\x1f'), std::string(1, '\x7f'), "\x0a", "X"}, "Xbc"},
        {"Ctrl+Right to the second and third word", "one two six", {key::ctrlRight, key::ctrlRight, "X"},
         "one two Xix"},
        {"Ctrl+Left from the third word to the second", "one two six",
         {key::ctrlRight, key::ctrlRight, key::ctrlLeft, "X"}, "one Xwo six"},
        {"Ctrl+Left from the second word to position 1", "one two six",
         {key::ctrlRight, key::ctrlRight, key::ctrlLeft, key::ctrlLeft, "X"}, "Xne two six"},
        {"Ctrl+Right without a blank after the cursor stays", "abc", {key::right, key::ctrlRight, "X"}, "aXc"},
        {"Ctrl+Right with only blanks after the cursor stays", "ab  ", {key::ctrlRight, "X"}, "Xb  "},
    };
    for (const Case& c : cases) {
        // A console for each case keeps keys left unread by a failing case from running into the
        // next one.
        ScriptedConsole local;
        for (const std::string& k : c.keys) local.press(k);
        local.press(key::enter);
        std::string text = c.start;
        editField(s, text, 10, 5);
        EXPECT_EQ(text, c.text) << c.name;
        // No key may change the length, because the caller's string keeps the width of the field.
        EXPECT_EQ(text.size(), c.start.size()) << c.name;
        // An empty script proves that none of the keys before Enter ended the edit early.
        EXPECT_TRUE(local.script.empty()) << c.name;
    }
}

TEST_F(FieldEditorTest, ExitKeysGiveTheirWordsAndKeepTheText) {
    struct Case {
        std::string keyText;
        const char* word;
    };
    const Case cases[] = {
        {key::enter, ""},       {key::ctrlQ, "CTRLQ"},    {key::f10, "F10"}, {key::tab, "TAB"},
        {key::down, "TAB"},     {key::shiftTab, "BACKTAB"}, {key::up, "BACKTAB"},
    };
    for (const Case& c : cases) {
        ScriptedConsole local;
        // The typed x shows that the text changed so far is kept on exit. The last entry must stay
        // in the script, which proves that the edit ended on the key under test.
        local.type("x").press(c.keyText).press("never read");
        std::string text = "abc ";
        s.resultText = "old";
        EXPECT_EQ(editField(s, text, 5, 1), "xbc") << c.word;
        EXPECT_EQ(text, "xbc ") << c.word;
        EXPECT_EQ(s.resultText, c.word);
        EXPECT_EQ(local.script.size(), 1u) << c.word;
    }
}

// The keys that end the edit are the ones the key table lists for text
// fields: any other key leaves the field open for the next one.
TEST_F(FieldEditorTest, EndsOnExactlyTheKeysOfTheKeyTable) {
    const ScreenKeys& table = screenKeys("text fields");
    for (const std::string& k : test::everyKeyText()) {
        ScriptedConsole local;
        // Enter closes the field if k did not, so the edit finishes for every key. The third entry
        // is there to be left over.
        local.press(k).press(key::enter).press("never read");
        std::string text = "abc ";
        editField(s, text, 5, 1);
        // Two entries left mean that k itself ended the edit; one left means that k was absorbed
        // and Enter ended it.
        const bool ended = local.script.size() == 2;
        // The comparison works both ways: a listed key that does not end the edit fails, and so
        // does an ending key missing from the table.
        EXPECT_EQ(ended, takesKey(table, k)) << "key text" << test::keyCodes(k);
    }
}

// Esc leaves the field as the other exit keys do, but with the text the
// field held when the edit began: nothing typed before it is kept.
TEST_F(FieldEditorTest, EscAbandonsTheEdit) {
    // Both modes are used before Esc: x and y overwrite to give "xyc ", then the inserted z makes
    // it "xyzc", and all of that has to be undone.
    sc.type("xy").press(key::ins).type("z").press(key::escape).press("never read");
    std::string text = "abc ";
    EXPECT_EQ(editField(s, text, 5, 1), "abc");
    EXPECT_EQ(text, "abc ");
    EXPECT_EQ(s.resultText, "ESC");
    EXPECT_EQ(sc.script.size(), 1u);
}

TEST_F(FieldEditorTest, ReturnDropsTrailingBlanksOnly) {
    // The two leading blanks and the one between the letters belong to the text and must survive
    // the trimming.
    std::string text = "  a b  ";
    sc.press(key::enter);
    EXPECT_EQ(editField(s, text, 1, 1), "  a b");

    std::string cleared = "abc";
    sc.press(key::ctrlY).press(key::enter);
    EXPECT_EQ(editField(s, cleared, 1, 1), "");
    // The returned text is empty, but the caller's string still holds three blanks and can be
    // edited again at the same width.
    EXPECT_EQ(cleared, "   ");
}

TEST_F(FieldEditorTest, FieldAndCursorCellColours) {
    // Overwrite: the field in 0 on 7, the cursor cell in 0 on 10.
    std::string text = "ab   ";
    // Two steps right put the cursor at position 3, which is column 22. The cells are checked
    // after the edit has ended, so the cursor cell is expected to stay coloured.
    sc.press(key::right).press(key::right).press(key::enter);
    editField(s, text, 23, 20);
    expectCell(23, 20, 'a', 0, 7);
    expectCell(23, 21, 'b', 0, 7);
    expectCell(23, 22, ' ', 0, 10);
    expectCell(23, 23, ' ', 0, 7);
    expectCell(23, 24, ' ', 0, 7);
    // The field covers columns 20 to 24, so column 25 must keep the normal colours.
    expectCell(23, 25, ' ', 7, 0);
    EXPECT_EQ(sc.rowTrimmed(24), "");

    // Insert: 0 on 12.
    sc.press(key::ins).press(key::enter);
    editField(s, text, 23, 20);
    // The cursor is back at column 20 although the edit before ended at column 22: each call
    // starts at position 1.
    expectCell(23, 20, 'a', 0, 12);
    expectCell(23, 21, 'b', 0, 7);

    // Monochrome: 9 on 9 in both modes; colours are 7 on 0 afterwards.
    s.displayMode = "MONO";
    sc.press(key::right).press(key::enter);
    editField(s, text, 23, 20);
    expectCell(23, 20, 'a', 0, 7);
    expectCell(23, 21, 'b', 9, 9);
    // Without this restoring, text printed after the edit would come out in the colours of the
    // field.
    EXPECT_EQ(console().foreground, 7);
    EXPECT_EQ(console().background, 0);
    sc.press(key::ins).press(key::enter);
    editField(s, text, 23, 20);
    expectCell(23, 20, 'a', 9, 9);
    EXPECT_EQ(console().foreground, 7);
    EXPECT_EQ(console().background, 0);
}

TEST_F(FieldEditorTest, CursorCellStaysOnTheLastCharacterWhenTypingPastTheEnd) {
    std::string text = "   ";
    sc.type("abcd").press(key::enter);
    editField(s, text, 4, 10);
    EXPECT_EQ(sc.rowText(4).substr(9, 3), "abd");
    // The field covers columns 10 to 12. After c the cursor has nowhere further to go, so d lands
    // in column 12 as well.
    expectCell(4, 12, 'd', 0, 10);
    expectCell(4, 11, 'b', 0, 7);
    expectCell(4, 10, 'a', 0, 7);
}

TEST_F(FieldEditorTest, RowAndColumnZeroEditAtTheCursor) {
    locate(23, 1);
    // The prompt is 19 characters long and Ending::None leaves the cursor right behind it, at
    // column 20.
    printText("Give new filename: ", Ending::None);
    std::string name(8, ' ');
    sc.type("ab").press(key::enter);
    EXPECT_EQ(editField(s, name, 0, 0), "ab");
    EXPECT_EQ(sc.rowTrimmed(23), "Give new filename: ab");
    expectCell(23, 20, 'a', 0, 7);
    expectCell(23, 22, ' ', 0, 10);

    // Only the coordinate given as 0 is taken from the cursor.
    locate(7, 33);
    std::string other = "xy";
    sc.press(key::enter);
    editField(s, other, 0, 3);
    EXPECT_EQ(sc.rowText(7).substr(2, 2), "xy");
    // Blanks at column 33 show that the cursor's own column was not used when a column was given.
    EXPECT_EQ(sc.rowText(7).substr(32, 2), "  ");
}

// The caller's row and column variables receive the position the field was
// edited at; a position given as a value is only read.
TEST_F(FieldEditorTest, RowAndColumnZeroAreWrittenBack) {
    struct Case {
        float row, column;
        float expectedRow, expectedColumn;
    };
    // The cursor stands at row 23, column 20 before each edit, so a 0 must come back as 23 or 20,
    // while a given coordinate comes back unchanged.
    for (const Case& c : {Case{0, 0, 23, 20}, Case{0, 5, 23, 5}, Case{11, 0, 11, 20}, Case{4, 9, 4, 9}}) {
        locate(23, 1);
        printText("Give new filename: ", Ending::None);
        std::string name(8, ' ');
        float row = c.row;
        float column = c.column;
        sc.press(key::enter);
        // Passing variables is what makes the position visible afterwards; the literal zeros in
        // the other call have nothing to receive it.
        editField(s, name, row, column);
        EXPECT_EQ(row, c.expectedRow) << c.row << "," << c.column;
        EXPECT_EQ(column, c.expectedColumn) << c.row << "," << c.column;
    }
    locate(3, 7);
    std::string name(2, ' ');
    sc.type("ok").press(key::enter);
    EXPECT_EQ(editField(s, name, 0, 0), "ok");
    EXPECT_EQ(sc.rowText(3).substr(6, 2), "ok");
}

TEST_F(FieldEditorTest, EmptyFieldEndsAtOnce) {
    std::string text;
    s.resultText = "old";
    // The key must still be in the script afterwards: with no position to edit, the field returns
    // without reading any.
    sc.press("a");
    EXPECT_EQ(editField(s, text, 3, 3), "");
    EXPECT_EQ(text, "");
    EXPECT_EQ(s.resultText, "");
    EXPECT_EQ(sc.script.size(), 1u);
}

}  // namespace
}  // namespace pd

namespace pd {
namespace {

// A field that would reach past column 80 shows the part of it around the
// cursor, from its column to column 80, and scrolls along; the text itself
// keeps its whole width. The cursor stands on the cell being edited while a
// key is awaited.
TEST(FieldEditorWidth, AFieldPastColumn80ScrollsWithinItsRow) {
    ScriptedConsole sc;
    ConsoleValues s;
    // The filled rows make any drawing outside the field's own cells show up as a missing #.
    for (int r = 21; r <= 23; ++r) {
        locate(r, 1);
        printText(std::string(80, '#'), Ending::None);
    }
    const std::string directory = "C:\\LIBRARIES\\GROUND\\TRACKED\\HEAVY1\\";  // 35 characters
    std::string field = directory + std::string(21, ' ');                   // 56 from column 36
    // Fifty steps lead from position 1 to position 51. Unscrolled, that would be column 86, beyond
    // the edge of the screen.
    for (int i = 0; i < 50; ++i) sc.press(key::right);
    sc.press("Z").press(key::enter);
    EXPECT_EQ(editField(s, field, 22, 36), directory + std::string(15, ' ') + "Z");
    EXPECT_EQ(field.size(), 56u);
    // One wait for each key: 50 steps, Z and Enter.
    ASSERT_EQ(sc.cursorAtWait.size(), 52u);
    EXPECT_EQ(sc.cursorAtWait[0], (ScriptedConsole::Position{22, 36}));
    // After 44 steps the cursor is at position 45 and column 80, the last position that fits
    // before scrolling begins.
    EXPECT_EQ(sc.cursorAtWait[44], (ScriptedConsole::Position{22, 80}));
    EXPECT_EQ(sc.cursorAtWait[50], (ScriptedConsole::Position{22, 80})) << "the field scrolled";
    // The last drawing: positions 8 to 52 in columns 36 to 80, Z in column 79.
    EXPECT_EQ(sc.rowText(22).substr(35), field.substr(7, 45));
    // Typing Z at position 51 moves the cursor on to position 52, which scrolls the field once
    // more and shifts Z one column left of the edge.
    EXPECT_EQ(sc.cell(22, 79).ch, 'Z');
    EXPECT_EQ(sc.rowText(22).substr(0, 35), std::string(35, '#'));
    EXPECT_EQ(sc.rowText(21), std::string(80, '#'));
    EXPECT_EQ(sc.rowText(23), std::string(80, '#')) << "nothing wrapped into row 23";
}

TEST(FieldEditorWidth, TheCursorStandsOnTheEditedCell) {
    ScriptedConsole sc;
    ConsoleValues s;
    std::string field(8, ' ');
    sc.type("ab").press(key::left).press(key::enter);
    editField(s, field, 23, 20);
    // The positions are those before each of the four keys: the start, after a, after b, and after
    // Left, where Enter is read.
    const std::deque<ScriptedConsole::Position> expected = {{23, 20}, {23, 21}, {23, 22}, {23, 21}};
    EXPECT_EQ(sc.cursorAtWait, expected);
}

}  // namespace
}  // namespace pd
