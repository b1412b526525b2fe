#include "standutl/list_selector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standutl/choice_screen.h"
#include "console/scripted_console.h"

namespace pd {
namespace {

using test::coloured;
using test::rowBlank;

// The file selector's list for a page of three entries.
const std::string pageOfThree = " 1/ 2/ 3/ENTER NEW FILENAME/OPTIONS/PAGE ON";

struct ListSelectorTest : ::testing::Test {
    ScriptedConsole sc;
    ConsoleValues s;

    void choose(const std::string& options, float preselect, float row = 4, float column = 2) {
        s.optionNumber = preselect;
        chooseFromList(s, options, row, column, 0);
        EXPECT_TRUE(sc.script.empty()) << "keys left over";
    }
    // The text the list left in the row from column 2 up to the filler.
    std::string itemAt(int row) const {
        std::string text = sc.rowText(row).substr(1);
        return text.substr(0, text.find('#'));
    }
};

TEST_F(ListSelectorTest, DrawsTheFileListInItsColours) {
    test::fillScreen();
    s.listForeground = 2;
    sc.press(key::enter);
    choose(pageOfThree, 6);
    const std::vector<std::string> items = {" 1", " 2", " 3", "ENTER NEW FILENAME", "OPTIONS", "PAGE ON"};
    for (int i = 0; i < 6; ++i) {
        const int row = 4 + i;
        const int last = 1 + static_cast<int>(items[static_cast<std::size_t>(i)].size());
        EXPECT_EQ(itemAt(row), items[static_cast<std::size_t>(i)]);
        if (i == 5)
            EXPECT_TRUE(coloured(row, 2, last, 0, 2));
        else
            EXPECT_TRUE(coloured(row, 2, last, 2, 0));
        // Nothing is padded: the rest of the row is as it was.
        EXPECT_TRUE(coloured(row, last + 1, 80, 7, 0));
        EXPECT_EQ(sc.rowText(row)[0], '#');
    }
    EXPECT_EQ(sc.rowText(3), std::string(80, '#'));
    EXPECT_EQ(sc.rowText(10), std::string(80, '#'));
    EXPECT_EQ(s.optionNumber, 6);
    EXPECT_EQ(s.resultText, "PAGE ON");
}

TEST_F(ListSelectorTest, MovesByDigitLetterAndArrowsWithoutWrappingRound) {
    struct Case {
        std::vector<std::string> keys;
        float preselect;
        float chosen;
        std::string text;
    };
    const Case cases[] = {
        {{"E"}, 6, 6, "PAGE ON"},  // the letter search starts after option 6
        {{key::home, "E"}, 6, 4, "ENTER NEW FILENAME"},
        {{"2"}, 6, 2, " 2"},
        {{"2", "O"}, 6, 5, "OPTIONS"},
        {{key::down}, 6, 6, "PAGE ON"},
        {{key::up}, 1, 1, " 1"},
        {{key::up, key::up}, 6, 4, "ENTER NEW FILENAME"},
        {{key::end, key::up}, 1, 5, "OPTIONS"},
        {{key::down, key::down}, 1, 3, " 3"},
        {{"8"}, 1, 8, ""},  // a digit above the last option highlights nothing
        {{key::left, key::right, key::ins, "0"}, 3, 3, " 3"},
        {{}, 7, 1, " 1"},
        {{}, 0, 1, " 1"},
    };
    for (const Case& c : cases) {
        for (const std::string& k : c.keys) sc.press(k);
        sc.press(key::enter);
        s.listForeground = 2;
        choose(pageOfThree, c.preselect);
        EXPECT_EQ(s.optionNumber, c.chosen) << c.keys.size() << " keys from " << c.preselect;
        EXPECT_EQ(s.resultText, c.text) << c.keys.size() << " keys from " << c.preselect;
    }
}

TEST_F(ListSelectorTest, LeavingKeys) {
    struct Case {
        std::string key;
        float number;
    };
    const Case cases[] = {
        {key::enter, 2}, {key::tab, 2}, {key::shiftTab, 2}, {key::f10, 2}, {key::pgUp, 98}, {key::pgDn, 99},
    };
    for (const Case& c : cases) {
        sc.press(key::down).press(c.key);
        s.listForeground = 4;
        s.listBackground = 1;
        choose("Keep current/GROUND/AIR", 1, 7, 10);
        EXPECT_EQ(s.optionNumber, c.number);
        EXPECT_EQ(s.resultText, "GROUND");
        // The colours are one-call settings.
        EXPECT_EQ(s.listForeground, 0);
        EXPECT_EQ(s.listBackground, 0);
    }
}

TEST_F(ListSelectorTest, ColoursApplyToOneCallOnly) {
    s.listForeground = 14;
    s.listBackground = 1;
    sc.press(key::enter);
    choose("First/Second", 2);
    EXPECT_TRUE(coloured(4, 2, 6, 14, 1));
    EXPECT_TRUE(coloured(5, 2, 7, 1, 14));
    EXPECT_EQ(console().foreground, 14);
    EXPECT_EQ(console().background, 1);

    sc.press(key::enter);
    choose("First/Second", 2);
    EXPECT_TRUE(coloured(4, 2, 6, 7, 0));
    EXPECT_TRUE(coloured(5, 2, 7, 0, 7));
}

TEST_F(ListSelectorTest, PlusRedrawsTheListAndQEndsTheProgram) {
    test::fillScreen();
    s.listForeground = 2;
    sc.type("+x").press(key::down).press(key::enter);
    choose("One/Two", 1);
    EXPECT_EQ(s.optionNumber, 2);
    EXPECT_EQ(sc.rowTrimmed(4), " One");
    EXPECT_EQ(sc.rowTrimmed(5), " Two");
    EXPECT_TRUE(coloured(4, 2, 4, 2, 0));  // the colours still hold after the blank screen
    EXPECT_TRUE(coloured(5, 2, 4, 0, 2));
    for (int r = 1; r <= 25; ++r) {
        if (r != 4 && r != 5) {
            EXPECT_TRUE(rowBlank(r)) << "row " << r;
        }
    }

    for (const char* q : {"q", "Q"}) {
        ScriptedConsole local;
        test::fillScreen();
        setPrintRegion(5, 22);
        local.type(q);
        s.optionNumber = 1;
        try {
            chooseFromList(s, "Quit/Other", 4, 2, 0);
            FAIL() << q << " did not end the program";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 0);
        }
        for (int r = 1; r <= 25; ++r) EXPECT_TRUE(rowBlank(r)) << q << " row " << r;
    }
}

// A list longer than the rows below its first one shows as many options as
// fit down to row 24 and scrolls them with the highlight.
TEST_F(ListSelectorTest, LongListScrollsWithinTheScreen) {
    std::string options = "Keep current";
    std::vector<std::string> names = {"Keep current"};
    for (int i = 1; i <= 25; ++i) {
        std::string name = "DIR" + std::to_string(i) + (i % 2 ? "X" : "");
        names.push_back(name);
        options += "/" + name;
    }
    const std::string row25 = "row 25 stays";
    locate(25, 1);
    printText(row25, Ending::None);

    sc.press(key::end).press(key::enter);
    choose(options, 1, 7, 1);
    EXPECT_EQ(s.optionNumber, 26);
    EXPECT_EQ(s.resultText, "DIR25X");
    // Rows 7 to 24 hold options 9 to 26, the last highlighted.
    for (int r = 7; r <= 24; ++r) EXPECT_EQ(sc.rowTrimmed(r), names[static_cast<std::size_t>(r + 1)]) << "row " << r;
    EXPECT_TRUE(coloured(24, 1, 6, 0, 7));
    EXPECT_EQ(sc.rowTrimmed(25), row25);
    EXPECT_TRUE(rowBlank(6));

    // Up from the top of the window scrolls back one option at a time; the
    // longer name that was there is covered.
    sc.press(key::home).press(key::down).press(key::enter);
    choose(options, 26, 7, 1);
    EXPECT_EQ(s.optionNumber, 2);
    for (int r = 7; r <= 24; ++r) EXPECT_EQ(sc.rowTrimmed(r), names[static_cast<std::size_t>(r - 7)]) << "row " << r;
    EXPECT_EQ(sc.rowTrimmed(25), row25);

    // A preselection further down shows its option at once.
    sc.press(key::up).press(key::enter);
    choose(options, 20, 7, 1);
    EXPECT_EQ(s.optionNumber, 19);
    EXPECT_EQ(sc.rowTrimmed(24), names[19]);

    // A list that fits exactly down to row 24 is drawn as it is.
    clearScreen();
    std::string fits = "a";
    for (int i = 2; i <= 21; ++i) fits += "/o" + std::to_string(i);
    sc.press(key::end).press(key::enter);
    choose(fits, 1, 4, 2);
    EXPECT_EQ(s.optionNumber, 21);
    EXPECT_EQ(sc.rowTrimmed(4), " a");
    EXPECT_EQ(sc.rowTrimmed(24), " o21");
    EXPECT_TRUE(rowBlank(25));
}

}  // namespace
}  // namespace pd

namespace pd {
namespace {

// An option wider than the room from its column to column 80 is cut there:
// it never runs into the next row, nor, on row 24, into row 25 (which would
// scroll the whole screen).
TEST(ListSelectorWidth, AnOptionWiderThanItsRowIsCutAtColumn80) {
    ScriptedConsole sc;
    ConsoleValues s;
    test::fillScreen();
    for (int r : {1, 25}) {
        locate(r, 1);
        printText("row " + std::to_string(r), Ending::None);
    }
    const std::string wide = "A_SUBDIRECTORY_WITH_A_NAME_FAR_TOO_LONG_FOR_THE_ROW_IT_IS_SHOWN_ON_IN_THE_LIST";
    std::string options;
    for (int i = 1; i <= 17; ++i) options += (i == 2 || i == 17 ? wide : "DIR" + std::to_string(i)) + "/";
    options += "Keep current";
    s.optionNumber = 17;
    sc.press(key::enter);
    chooseFromList(s, options, 7, 20, 0);
    EXPECT_EQ(s.resultText, wide) << "the whole name is chosen";
    const std::string room = wide.substr(0, 61);
    EXPECT_EQ(sc.rowText(8).substr(19), room);
    EXPECT_EQ(sc.rowText(23).substr(19), room);
    EXPECT_EQ(sc.rowText(9).substr(0, 19), std::string(19, '#')) << "nothing wrapped into row 9";
    EXPECT_EQ(sc.rowText(24).substr(0, 19), std::string(19, '#'));
    EXPECT_EQ(sc.rowText(24).substr(19, 12), "Keep current");
    EXPECT_EQ(sc.rowTrimmed(1), "row 1" + std::string(75, '#')) << "nothing scrolled";
    EXPECT_EQ(sc.rowTrimmed(25), "row 25");
    EXPECT_TRUE(test::coloured(23, 20, 80, 0, 7)) << "the highlight is cut with its option";
}

}  // namespace
}  // namespace pd
