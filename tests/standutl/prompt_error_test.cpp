// Messages on the prompt rows: wrapped at blanks into rows 23 and 24, a long
// path shortened in its middle so that the reason at the end stays whole,
// and "  Press a key" after them while the key is awaited.
#include <gtest/gtest.h>

#include "console/scripted_console.h"
#include "standutl/helpers.h"

namespace pd {
namespace {

// Runs of blanks as one blank, none at the end: a wrap may fall between any two words.
std::string squeezed(const std::string& text) {
    std::string out;
    for (char ch : text)
        if (ch != ' ' || (!out.empty() && out.back() != ' ')) out += ch;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

struct PromptErrorTest : ::testing::Test {
    ScriptedConsole sc;
    void SetUp() override {
        for (int r = 1; r <= 25; ++r) {
            locate(r, 1);
            printText("row " + std::to_string(r), Ending::None);
        }
    }
    // The message as shown, the two rows joined by one blank.
    std::string shown() const { return squeezed(sc.rowTrimmed(23) + " " + sc.rowTrimmed(24)); }
};

TEST_F(PromptErrorTest, AShortMessageEndsWithPressAKeyAndUsesUpTheKey) {
    sc.press("x").press("y");
    showPromptError("cannot read A:\\TANK.VHD: Permission denied");
    EXPECT_EQ(sc.rowTrimmed(23), "cannot read A:\\TANK.VHD: Permission denied  Press a key");
    EXPECT_EQ(sc.rowTrimmed(24), "");
    EXPECT_EQ(sc.rowTrimmed(22), "row 22");
    EXPECT_EQ(sc.rowTrimmed(25), "row 25");
    ASSERT_EQ(sc.script.size(), 1u) << "one key is used up";
    EXPECT_EQ(sc.script.front(), "y");
}

TEST_F(PromptErrorTest, LongMessagesWrapAtBlanksAndKeepTheirReason) {
    const std::string longDirectory = "/tmp/pd-work/" + std::string(90, 'd') + "/libraries/ground";
    struct Case {
        std::string name;
        std::string message;
        std::string begins;  // row 23 starts with it
        std::string ends;    // the message (before "  Press a key") ends with it
    };
    const Case cases[] = {
        {"long host path",
         "cannot write A:\\NOQH\\VEHQCN.TXT (" + longDirectory + "/NOQH/VEHQCN.TXT): No such file or directory",
         "cannot write A:\\NOQH\\VEHQCN.TXT (/tmp/", "/NOQH/VEHQCN.TXT): No such file or directory"},
        {"two long paths",
         "cannot rename A:\\" + std::string(70, 'A') + "\\TANK.VHD (" + longDirectory +
             "/tank.vhd): Read-only file system",
         "cannot rename A:\\", "/tank.vhd): Read-only file system"},
        {"words only",
         "the design file holds a value that is not a number where the chassis figures are expected, in the "
         "line after the hull",
         "the design file holds a value", "in the line after the hull"},
    };
    for (const Case& c : cases) {
        SetUp();
        sc.press("x");
        showPromptError(c.message);
        const std::string row23 = sc.rowTrimmed(23), row24 = sc.rowTrimmed(24);
        EXPECT_EQ(row23.rfind(c.begins, 0), 0u) << c.name << "\n" << row23;
        const std::string all = shown();
        const std::string tail = squeezed(c.ends + " Press a key");
        EXPECT_NE((row24.empty() ? row23 : row24).find("  Press a key"), std::string::npos) << c.name;
        ASSERT_GE(all.size(), tail.size()) << c.name;
        EXPECT_EQ(all.substr(all.size() - tail.size()), tail) << c.name << "\n" << row23 << "\n" << row24;
        EXPECT_EQ(sc.rowTrimmed(25), "row 25") << c.name << ": nothing below row 24";
        EXPECT_EQ(sc.rowTrimmed(22), "row 22") << c.name;
        EXPECT_EQ(sc.rowTrimmed(1), "row 1") << c.name << ": nothing scrolls";
        // Wrapped at a blank: no word runs from row 23 into row 24.
        EXPECT_NE(row23.back(), ' ') << c.name;
        if (!row24.empty()) {
            std::string joined = row23 + row24.substr(0, row24.find(' '));
            EXPECT_EQ(c.message.find(joined), std::string::npos) << c.name << ": a word was split\n" << row23;
        }
        if (c.message.size() + 13 > 159) {
            EXPECT_NE(all.find("..."), std::string::npos) << c.name;
        }
    }
}

}  // namespace
}  // namespace pd

namespace pd {
namespace {

TEST(PromptRowLines, AMessageOfManyWordsLosesItsMiddle) {
    std::string message = "cannot read the list:";
    for (int i = 0; i < 2000; ++i) message += " word" + std::to_string(i);
    message += " the reason";
    const std::vector<std::string> rows = promptRowLines(message, "  Press a key");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rfind("cannot read the list: word0 word1", 0), 0u) << rows[0];
    EXPECT_NE(rows[0].find("..."), std::string::npos);
    EXPECT_LE(rows[0].size(), 80u);
    EXPECT_LE(rows[1].size(), 79u);
    const std::string end = "word1999 the reason  Press a key";
    EXPECT_EQ(rows[1].substr(rows[1].size() - end.size()), end) << rows[1];
}

}  // namespace
}  // namespace pd
