#include <gtest/gtest.h>

#include "console/key_table.h"
#include "standutl/helpers.h"
#include "console/scripted_console.h"

namespace pd {
namespace {

struct HelpersTest : ::testing::Test {
    ScriptedConsole sc;

    // Fills every row so that a clearing shows.
    void fillScreen() {
        for (int r = 1; r <= 25; ++r) {
            locate(r, 1);
            printText("row " + std::to_string(r), Ending::None);
        }
    }
    bool screenBlank() const {
        for (int r = 1; r <= 25; ++r) {
            if (sc.rowTrimmed(r) != "") return false;
        }
        return true;
    }
};

TEST_F(HelpersTest, MenuKeyReturnsAllowedKeysInUpperCase) {
    struct Case {
        std::string keys;  // one key text per character, or one extended key
        std::string result;
    };
    const Case cases[] = {
        {"s", "S"},
        {"S", "S"},
        {"1", "1"},
        {"$", "$"},
        {" ", " "},
        {key::enter, key::enter},
        {"x9s", "S"},  // keys not allowed are passed over
        {"Zf", "F"},
    };
    for (const Case& c : cases) {
        ScriptedConsole local;
        local.type(c.keys);
        EXPECT_EQ(getMenuKey(menuKeys()), c.result) << "keys " << c.keys;
        EXPECT_TRUE(local.script.empty());
    }
}

TEST_F(HelpersTest, MenuKeyPassesOverExtendedKeys) {
    // The code bytes of PgDn, Del, Ins and Up are the letters Q, S, R and H:
    // none of them is taken for that letter, and PgDn does not end the program.
    sc.press(key::pgDn).press(key::del).press(key::ins).press(key::up).press(key::f10).press("r");
    EXPECT_EQ(getMenuKey(menuKeys()), "R");
    EXPECT_TRUE(sc.script.empty());
    // A NUL alone is no key either.
    sc.typeAhead(std::string(1, '\0'));
    sc.press("4");
    EXPECT_EQ(getMenuKey(menuKeys()), "4");
    // An empty allowed text accepts nothing but Q and +.
    sc.type("ab+");
    sc.press(" ");
    EXPECT_EQ(getMenuKey(""), "");
}

TEST_F(HelpersTest, MenuKeyQEndsTheProgramWithAClearedScreen) {
    for (const char* q : {"q", "Q", "xq"}) {
        ScriptedConsole local;
        fillScreen();
        local.type(q);
        try {
            getMenuKey(menuKeys());
            FAIL() << "keys " << q << " did not end the program";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 0);
        }
        EXPECT_TRUE(screenBlank()) << "keys " << q;
    }
    // Q ends the program even where the caller would allow it.
    ScriptedConsole local;
    local.type("Q");
    EXPECT_THROW(getMenuKey("Q"), ProgramEnd);
}

TEST_F(HelpersTest, MenuKeyPlusBlanksTheScreenUntilAKey) {
    fillScreen();
    setPrintRegion(5, 22);
    sc.type("+").press(key::pgDn).type("s");
    EXPECT_EQ(getMenuKey(menuKeys()), "");
    EXPECT_TRUE(screenBlank());
    // The blank screen took the whole extended key: its code byte "Q" is not
    // left waiting, and the next prompt reads the next key.
    EXPECT_TRUE(sc.script.size() == 1 && console().keys.empty());
    EXPECT_EQ(getMenuKey(menuKeys()), "S");
    // The blank screen set the whole screen as print region.
    EXPECT_EQ(console().regionTop, 1);
    EXPECT_EQ(console().regionBottom, 25);
}

TEST_F(HelpersTest, PlusThenQEndsTheProgram) {
    for (const char* q : {"q", "Q"}) {
        ScriptedConsole local;
        local.type(std::string("+") + q);
        EXPECT_THROW(getMenuKey(menuKeys()), ProgramEnd) << q;
    }
}

TEST_F(HelpersTest, BlankScreenWaitsForOneKey) {
    fillScreen();
    sc.type("xy");
    blankScreen();
    EXPECT_TRUE(screenBlank());
    EXPECT_EQ(sc.script.size(), 1u);
    EXPECT_EQ(cursorRow(), 1);
    EXPECT_EQ(cursorColumn(), 1);
    sc.script.clear();
    EXPECT_THROW(blankScreen(), ScriptExhausted);
}

TEST_F(HelpersTest, CentreTitleStartsAtFortyLessHalfTheLength) {
    struct Case {
        std::string text;
        int column;
    };
    const Case cases[] = {
        {std::string(16, 'T'), 32},
        {std::string(17, 'T'), 32},
        {std::string(1, 'T'), 40},
        {std::string(79, 'T'), 1},
    };
    int row = 2;
    for (const Case& c : cases) {
        setColour(7, 1);
        centreTitle(c.text, row, 14);
        EXPECT_EQ(sc.rowText(row).find('T'), static_cast<std::size_t>(c.column - 1)) << c.text.size();
        EXPECT_EQ(sc.cell(row, c.column), (Cell{'T', 14, 1}));
        EXPECT_EQ(cursorRow(), row + 1);
        EXPECT_EQ(cursorColumn(), 1);
        row += 2;
    }
    // A title longer than the screen starts in column 1.
    locate(20, 1);
    centreTitle(std::string(100, 'L'), 20, 7);
    EXPECT_EQ(sc.rowText(20), std::string(80, 'L'));
}

TEST_F(HelpersTest, ClearPromptLineBlanksRowTwentyThreeOnly) {
    fillScreen();
    setColour(7, 0);
    clearPromptLine();
    EXPECT_EQ(sc.rowTrimmed(22), "row 22");
    EXPECT_EQ(sc.rowTrimmed(23), "");
    EXPECT_EQ(sc.rowTrimmed(24), "row 24");
    EXPECT_EQ(cursorRow(), 23);
    EXPECT_EQ(cursorColumn(), 1);
}

}  // namespace
}  // namespace pd
