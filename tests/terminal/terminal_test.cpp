#include <gtest/gtest.h>

#include <curses.h>

#include <set>

#include "terminal/terminal.h"

namespace pd {
namespace {

TEST(TerminalColours, DosNumbersAsCursesNumbers) {
    // DOS: black, blue, green, cyan, red, magenta, brown, light grey, then bright.
    const int expected[16] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,  COLOR_RED,     COLOR_MAGENTA,
                              COLOR_YELLOW, COLOR_WHITE,  8 + COLOR_BLACK, 8 + COLOR_BLUE, 8 + COLOR_GREEN,
                              8 + COLOR_CYAN, 8 + COLOR_RED, 8 + COLOR_MAGENTA, 8 + COLOR_YELLOW, 8 + COLOR_WHITE};
    for (int dos = 0; dos < 16; ++dos) EXPECT_EQ(cursesColourNumber(dos), expected[dos]) << dos;
    EXPECT_EQ(cursesColourNumber(1), 4);
    EXPECT_EQ(cursesColourNumber(4), 1);
    EXPECT_EQ(cursesColourNumber(3), 6);
    EXPECT_EQ(cursesColourNumber(6), 3);
}

TEST(TerminalColours, ColourPairsOfTheScreens) {
    struct Case {
        int fg, bg;
        ColourDepth depth;
        CursesColour expected;
    };
    const Case cases[] = {
        // normal text is the terminal's fixed pair 0
        {7, 0, ColourDepth::Sixteen, {COLOR_WHITE, COLOR_BLACK, false, false, 0}},
        {7, 0, ColourDepth::Eight, {COLOR_WHITE, COLOR_BLACK, false, false, 0}},
        {0, 0, ColourDepth::Eight, {COLOR_BLACK, COLOR_BLACK, false, false, 7}},
        // highlighted choice 0 on 7
        {0, 7, ColourDepth::Eight, {COLOR_BLACK, COLOR_WHITE, false, false, 56}},
        // menu cyan, "(Changed)" red
        {3, 0, ColourDepth::Eight, {COLOR_CYAN, COLOR_BLACK, false, false, 3}},
        {4, 0, ColourDepth::Sixteen, {COLOR_RED, COLOR_BLACK, false, false, 4}},
        // dimmed entry dark grey: bold black on 8 colours, colour 8 on 16
        {8, 0, ColourDepth::Eight, {COLOR_BLACK, COLOR_BLACK, true, false, 7}},
        {8, 0, ColourDepth::Sixteen, {8, COLOR_BLACK, false, false, 8}},
        // field cursor cells 0 on 10, 0 on 12; monochrome 9 on 9
        {0, 10, ColourDepth::Sixteen, {COLOR_BLACK, 8 + COLOR_GREEN, false, false, 160}},
        {0, 12, ColourDepth::Eight, {COLOR_BLACK, COLOR_RED, false, false, 32}},
        {9, 9, ColourDepth::Eight, {COLOR_BLUE, COLOR_BLUE, true, false, 9}},
        {9, 9, ColourDepth::Sixteen, {8 + COLOR_BLUE, 8 + COLOR_BLUE, false, false, 153}},
        // no colours: attributes only
        {0, 7, ColourDepth::None, {COLOR_WHITE, COLOR_BLACK, false, true, 0}},
        {15, 0, ColourDepth::None, {COLOR_WHITE, COLOR_BLACK, true, false, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cursesColourOf(c.fg, c.bg, c.depth), c.expected) << c.fg << " on " << c.bg;
}

TEST(TerminalColours, EveryColourPairHasItsOwnPairNumber) {
    struct Depth {
        ColourDepth depth;
        int foregrounds, backgrounds, pairs;
    };
    for (const Depth& d : {Depth{ColourDepth::Sixteen, 16, 16, 256}, Depth{ColourDepth::Eight, 8, 8, 64}}) {
        std::set<int> pairs;
        for (int bg = 0; bg < d.backgrounds; ++bg) {
            for (int fg = 0; fg < d.foregrounds; ++fg) {
                CursesColour c = cursesColourOf(fg, bg, d.depth);
                EXPECT_GE(c.pair, 0);
                EXPECT_LT(c.pair, d.pairs);
                EXPECT_TRUE(pairs.insert(c.pair).second) << fg << " on " << bg;
                EXPECT_EQ(c.pair == 0, fg == 7 && bg == 0) << fg << " on " << bg;
            }
        }
    }
    // Bright foregrounds on 8 colours share the pair of their dark colour.
    EXPECT_EQ(cursesColourOf(11, 0, ColourDepth::Eight).pair, cursesColourOf(3, 0, ColourDepth::Eight).pair);
}

TEST(TerminalColours, DepthFromTheTerminal) {
    EXPECT_EQ(colourDepthOf(256, 65536), ColourDepth::Sixteen);
    EXPECT_EQ(colourDepthOf(16, 256), ColourDepth::Sixteen);
    EXPECT_EQ(colourDepthOf(256, 64), ColourDepth::Eight);
    EXPECT_EQ(colourDepthOf(8, 64), ColourDepth::Eight);
    EXPECT_EQ(colourDepthOf(8, 32), ColourDepth::None);
    EXPECT_EQ(colourDepthOf(0, 0), ColourDepth::None);
}

TEST(Terminal, WithoutATerminalNothingIsTakenOver) {
    // The tests run with standard input that is no terminal in CI; where it
    // is one, this only checks the message.
    if (!stdinIsTerminal()) {
        EXPECT_THROW(startTerminal(), TerminalError);
        EXPECT_FALSE(terminalActive());
    }
    EXPECT_NE(notATerminalMessage("postdesign").find("postdesign: standard input is not a terminal"),
              std::string::npos);
    // Without a started terminal these change nothing.
    suspendTerminal();
    resumeTerminal();
    stopTerminal();
    EXPECT_FALSE(terminalActive());
}

}  // namespace
}  // namespace pd
