/*
 * Drives the console's free functions, such as locate, printText and readKey, and checks what they
 * leave on a scripted screen, cursor and clock. The fixture gives each test a fresh
 * ScriptedConsole; the functions take no console argument, so the scripted one has to exist before
 * they are called. Keys come from a script, either waiting already (typeAhead) or delivered once
 * the code waits for one (press).
 */
#include <gtest/gtest.h>

#include "console/scripted_console.h"

namespace pd {
namespace {

struct ConsoleTest : ::testing::Test {
    ScriptedConsole sc;
};

TEST_F(ConsoleTest, EightyCharactersThenLineEndOccupyOneRow) {
    locate(23, 1);
    // The 80th blank wraps the cursor to row 24, and the line end right after it is absorbed.
    // Without that rule a full line would be followed by an empty one.
    printText(std::string(80, ' '));
    EXPECT_EQ(cursorRow(), 24);
    EXPECT_EQ(cursorColumn(), 1);
    // A line end that does not follow a wrap moves on.
    printText("x");
    EXPECT_EQ(cursorRow(), 25);
}

TEST_F(ConsoleTest, LineEndOnBottomRowScrollsWholeScreen) {
    locate(1, 1);
    printText("first");
    locate(25, 1);
    printText("last");
    EXPECT_EQ(sc.rowTrimmed(24), "last");
    EXPECT_EQ(sc.rowTrimmed(25), "");
    EXPECT_EQ(cursorRow(), 25);
    EXPECT_EQ(sc.rowTrimmed(1), "");
}

TEST_F(ConsoleTest, RestrictedRegionScrollsOnlyItsRows) {
    for (int r = 1; r <= 25; ++r) {
        locate(r, 1);
        printText("row " + std::to_string(r), Ending::None);
    }
    setPrintRegion(5, 22);
    locate(22, 1);
    // Only the first three characters of "row 22" are overwritten, leaving "new 22". The empty
    // print that follows supplies the line end that scrolls rows 5 to 22.
    printText("new", Ending::None);
    printText("");
    EXPECT_EQ(sc.rowTrimmed(4), "row 4");
    EXPECT_EQ(sc.rowTrimmed(5), "row 6");
    EXPECT_EQ(sc.rowTrimmed(21), "new 22");
    EXPECT_EQ(sc.rowTrimmed(22), "");
    EXPECT_EQ(sc.rowTrimmed(23), "row 23");
    EXPECT_EQ(cursorRow(), 22);
    clearScreen();
    EXPECT_EQ(sc.rowTrimmed(4), "row 4");
    EXPECT_EQ(sc.rowTrimmed(5), "");
    EXPECT_EQ(sc.rowTrimmed(23), "row 23");
    EXPECT_EQ(cursorRow(), 5);
}

TEST_F(ConsoleTest, LocateRoundsHalvesToEven) {
    locate(2.5, 10.5);
    EXPECT_EQ(cursorRow(), 2);
    EXPECT_EQ(cursorColumn(), 10);
    locate(3.5, 11.5);
    EXPECT_EQ(cursorRow(), 4);
    EXPECT_EQ(cursorColumn(), 12);
    locate(std::nullopt, 5.0);
    EXPECT_EQ(cursorRow(), 4);
    EXPECT_EQ(cursorColumn(), 5);
}

TEST_F(ConsoleTest, TabToLeftOfCursorStartsNewLine) {
    locate(3, 1);
    printText("abcdefghij", Ending::None);
    tabTo(5);
    EXPECT_EQ(cursorRow(), 4);
    EXPECT_EQ(cursorColumn(), 5);
    EXPECT_EQ(sc.rowTrimmed(3), "abcdefghij");
    tabTo(20);
    EXPECT_EQ(cursorColumn(), 20);
}

TEST_F(ConsoleTest, PrintZonesAndEndings) {
    locate(1, 1);
    // Zones start every 14 columns: 1, 15, 29 and so on up to 71. From column 75 the next start
    // would be 85, past the 80 columns, so the cursor goes to the next row.
    printText("", Ending::NextZone);
    EXPECT_EQ(cursorColumn(), 15);
    printText("12345678901", Ending::NextZone);  // ends at column 25
    EXPECT_EQ(cursorColumn(), 29);
    locate(2, 1);
    printText("abcd", Ending::NextZone);
    EXPECT_EQ(cursorColumn(), 15);
    locate(2, 75);
    printText("x", Ending::NextZone);
    EXPECT_EQ(cursorRow(), 3);
    EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(ConsoleTest, ColoursGoIntoCells) {
    setColour(4, 7);
    locate(5, 3);
    printText("R", Ending::None);
    EXPECT_EQ(sc.cell(5, 3), (Cell{'R', 4, 7}));
    setColour(2);
    printText("G", Ending::None);
    EXPECT_EQ(sc.cell(5, 4), (Cell{'G', 2, 7}));
}

TEST_F(ConsoleTest, KeysWholeAndByCharacter) {
    // F10 is two characters, NUL and 68. waitKey takes the first alone, and readKey then returns
    // the one left over.
    sc.press(key::f10).press("a");
    EXPECT_EQ(waitKey(), '\0');
    EXPECT_EQ(readKey(), std::string(1, 68));
    EXPECT_EQ(readKey(), "");  // "a" is pressed later, not waiting yet
    EXPECT_EQ(waitKeyText(), "a");
    sc.typeAhead(key::up);
    EXPECT_EQ(readKey(), key::up);
}

// A key ends a pause and is the pause's: the next screen never gets it.
TEST_F(ConsoleTest, AKeyEndsAPauseAndIsUsedUpByIt) {
    sc.typeAhead("kj");
    pause(2);
    EXPECT_EQ(sc.clock, 0);
    EXPECT_EQ(readKey(), "j");
    sc.typeAhead(key::f10);  // an extended key goes whole
    pause(2);
    EXPECT_EQ(readKey(), "");
    pause(3);
    EXPECT_EQ(sc.clock, 3);
    sc.press("k");
    // A pause of 0 has no time limit: it waits for a key and takes it, so once the script is empty
    // it throws.
    pause(0);
    EXPECT_EQ(readKey(), "");
    EXPECT_THROW(pause(0), ScriptExhausted);
}

TEST_F(ConsoleTest, WaitingAfterScriptEndsFailsClearly) {
    try {
        waitKey();
        FAIL() << "no exception";
    } catch (const ScriptExhausted& e) {
        EXPECT_NE(std::string(e.what()).find("script has none left"), std::string::npos);
    }
}

}  // namespace
}  // namespace pd
