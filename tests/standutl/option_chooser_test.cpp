#include "standutl/option_chooser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "standutl/choice_screen.h"
#include "standutl/helpers.h"
#include "standutl/list_selector.h"
#include "console/scripted_console.h"
#include "standutl/choice_keys.h"
#include "standutl/every_key_text.h"

namespace pd {
namespace {

using test::coloured;
using test::rowBlank;

const std::string driveList = "A/B/C/D/E/F/G/H/I/J/K/L/M/N/O/P/Q/R/S/T/U/V/W/X/Y/Z";
const std::string confirmation = "No! Don't!/Yes, do it";

struct OptionChooserTest : ::testing::Test {
    ScriptedConsole sc;
    ConsoleValues s;

    // Runs the chooser; the script must be used up by it.
    void choose(const std::string& options, float preselect) {
        s.optionNumber = preselect;
        chooseOption(s, options);
        EXPECT_TRUE(sc.script.empty()) << "keys left over";
    }
};

TEST_F(OptionChooserTest, DrawsTheOptionsOnThePromptRowWithTheHighlightInReverse) {
    test::fillScreen();
    setColour(4, 0);
    sc.press(key::enter);
    choose(confirmation, 2);
    EXPECT_EQ(sc.rowTrimmed(23), "No! Don't! Yes, do it");
    EXPECT_TRUE(coloured(23, 1, 11, 7, 0));
    EXPECT_TRUE(coloured(23, 12, 21, 0, 7));
    EXPECT_TRUE(coloured(23, 22, 22, 7, 0));
    // The rest of the prompt row is blank; rows around it are left alone.
    EXPECT_EQ(sc.rowText(23).substr(21), std::string(59, ' '));
    EXPECT_EQ(sc.rowText(22), std::string(80, '#'));
    EXPECT_EQ(sc.rowText(24), std::string(80, '#'));
    // The row is ended: the cursor waits at the start of row 24 in 7 on 0.
    EXPECT_EQ(cursorRow(), 24);
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(console().foreground, 7);
    EXPECT_EQ(console().background, 0);
    EXPECT_EQ(s.optionNumber, 2);
    EXPECT_EQ(s.resultText, "Yes, do it");
}

TEST_F(OptionChooserTest, LetterSearchLooksOnlyAfterTheCurrentOption) {
    sc.type("YN").press(key::enter);
    choose(confirmation, 1);
    EXPECT_EQ(s.optionNumber, 2);
    EXPECT_EQ(s.resultText, "Yes, do it");

    // The search compares the upper-case key with the option's first
    // character: an option starting in lower case is out of reach; a lower-case
    // key finds an upper-case option.
    sc.type("n").press(key::enter);
    choose("yes/no/No", 1);
    EXPECT_EQ(s.optionNumber, 3);
    EXPECT_EQ(s.resultText, "No");
    sc.type("y").press(key::enter);
    choose("yes/Yes", 1);
    EXPECT_EQ(s.optionNumber, 2);
}

TEST_F(OptionChooserTest, MovesWithoutWrappingRound) {
    struct Case {
        std::vector<std::string> keys;
        float preselect;
        float chosen;
    };
    const Case cases[] = {
        {{key::right}, 4, 4},
        {{key::left}, 1, 1},
        {{key::left, key::left}, 4, 2},
        {{key::right, key::right}, 1, 3},
        {{key::home}, 3, 1},
        {{key::end}, 1, 4},
        {{"3", key::left}, 1, 2},
        {{"0"}, 2, 2},           // no option 0: the key does nothing
        {{key::del, "x", "-"}, 2, 2},
        {{}, 0, 1},              // outside 1 to n: option 1
        {{}, 5, 1},
        {{}, -3, 1},
        {{}, std::numeric_limits<float>::quiet_NaN(), 1},
        {{}, 3.4f, 3},
    };
    for (const Case& c : cases) {
        for (const std::string& k : c.keys) sc.press(k);
        sc.press(key::enter);
        choose("One/Two/Three/Four", c.preselect);
        EXPECT_EQ(s.optionNumber, c.chosen) << "preselect " << c.preselect << ", " << c.keys.size() << " keys";
        EXPECT_EQ(s.resultText, std::vector<std::string>({"One", "Two", "Three", "Four"})[int(c.chosen) - 1]);
    }
}

TEST_F(OptionChooserTest, PageKeysReturnTheHighlightedOption) {
    sc.press(key::right).press(key::pgDn);
    choose("One/Two/Three", 1);
    EXPECT_EQ(s.optionNumber, 99);
    EXPECT_EQ(s.resultText, "Two");
    sc.press(key::pgUp);
    choose("One/Two/Three", 3);
    EXPECT_EQ(s.optionNumber, 98);
    EXPECT_EQ(s.resultText, "Three");
}

TEST_F(OptionChooserTest, ADigitAboveTheLastOptionHighlightsNothing) {
    sc.type("7").press(key::enter);
    choose("One/Two/Three/Four", 1);
    EXPECT_EQ(s.optionNumber, 7);
    EXPECT_EQ(s.resultText, "");
    // Drawn with nothing in reverse.
    EXPECT_TRUE(coloured(23, 1, 80, 7, 0));

    sc.type("9").press(key::end).press(key::enter);
    choose("One/Two/Three/Four", 1);
    EXPECT_EQ(s.optionNumber, 4);
    // With nothing highlighted no letter is found either.
    sc.type("9T").press(key::enter);
    choose("One/Two/Three/Four", 1);
    EXPECT_EQ(s.optionNumber, 9);
}

TEST_F(OptionChooserTest, DriveListPreselectsTheDriveAndQEndsTheProgram) {
    sc.press(key::enter);
    choose(driveList, 3);
    EXPECT_EQ(s.resultText, "C");
    EXPECT_TRUE(coloured(23, 5, 5, 0, 7));
    EXPECT_TRUE(coloured(23, 1, 4, 7, 0));
    EXPECT_EQ(sc.rowText(23), "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z" + std::string(29, ' '));

    for (const char* q : {"Q", "q"}) {
        ScriptedConsole local;
        test::fillScreen();
        setPrintRegion(5, 22);
        local.type(q);
        s.optionNumber = 3;
        try {
            chooseOption(s, driveList);
            FAIL() << q << " did not end the program";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 0);
        }
        for (int r = 1; r <= 25; ++r) EXPECT_TRUE(rowBlank(r)) << q << " row " << r;
        EXPECT_EQ(console().regionTop, 1);
        EXPECT_EQ(console().regionBottom, 25);
    }
}

TEST_F(OptionChooserTest, ExtendedKeysAreNotTakenForLetters) {
    // PgDn is NUL "Q", Del NUL "S", Alt+F10 NUL "q": none of them is the
    // letter Q or S, and Alt+F10 in upper case must not become PgDn.
    sc.press(key::extended('q')).press(key::del).press(key::enter);
    choose("Stop/Quit/Save", 1);
    EXPECT_EQ(s.optionNumber, 1);
    sc.press(key::pgDn);
    choose("Stop/Quit/Save", 2);
    EXPECT_EQ(s.optionNumber, 99);
    EXPECT_EQ(s.resultText, "Quit");
}

TEST_F(OptionChooserTest, PlusBlanksTheScreenAndDrawsTheOptionsAgain) {
    test::fillScreen();
    setPrintRegion(5, 22);
    sc.type("+x").press(key::right).press(key::enter);
    choose(confirmation, 1);
    EXPECT_EQ(s.optionNumber, 2);
    for (int r = 1; r <= 25; ++r) {
        if (r != 23) {
            EXPECT_TRUE(rowBlank(r)) << "row " << r;
        }
    }
    EXPECT_EQ(sc.rowTrimmed(23), "No! Don't! Yes, do it");
    // The key that ends the blank screen is not an option key: "+" then "Y"
    // only ends the blank screen.
    sc.type("+Y").press(key::enter);
    choose(confirmation, 1);
    EXPECT_EQ(s.optionNumber, 1);
    // Q on the blank screen ends the program.
    sc.type("+q");
    s.optionNumber = 1;
    EXPECT_THROW(chooseOption(s, confirmation), ProgramEnd);
}

TEST_F(OptionChooserTest, EmptyPiecesAreEmptyOptions) {
    sc.press(key::right).press(key::enter);
    choose("A//B", 1);
    EXPECT_EQ(s.optionNumber, 2);
    EXPECT_EQ(s.resultText, "");
    EXPECT_EQ(sc.rowTrimmed(23), "A  B");
    sc.type("B").press(key::enter);
    choose("A//B/", 1);
    EXPECT_EQ(s.optionNumber, 3);
    sc.press(key::end).press(key::enter);
    choose("A//B/", 1);
    EXPECT_EQ(s.optionNumber, 4);
    EXPECT_EQ(s.resultText, "");
}

TEST_F(OptionChooserTest, OptionsTextOfAtMost79Characters) {
    // 40 options of one character and 39 separators: the whole row is used.
    std::string longest;
    for (int i = 0; i < 40; ++i) longest += (i ? "/" : "") + std::string(1, char('a' + i % 26));
    ASSERT_EQ(longest.size(), 79u);
    sc.press(key::end).press(key::enter);
    choose(longest, 1);
    EXPECT_EQ(s.optionNumber, 40);
    EXPECT_EQ(sc.rowText(23).substr(76), "m n ");
    EXPECT_TRUE(coloured(23, 79, 79, 0, 7));
    EXPECT_EQ(cursorRow(), 24);

    // One character more is a programming error: an exception naming the
    // options, for the caller's handler to report; the screen stays.
    test::fillScreen();
    const std::string before = sc.rowText(1);
    std::string tooLong = longest + "/";
    s.optionNumber = 1;
    try {
        chooseOption(s, tooLong);
        FAIL() << "an options text of 80 characters was shown";
    } catch (const OptionsTooLong& e) {
        EXPECT_EQ(std::string(e.what()), "option string too long (80 characters, at most 79): " + tooLong);
    }
    EXPECT_EQ(sc.rowText(1), before);
}

// Q with a changed design, wherever it is pressed, first asks; "No" (the
// preselected answer) leaves the screen as it was and the place goes on,
// "Yes" ends the program.
TEST_F(OptionChooserTest, QWithAChangedDesignAsksFirstWhereverItIsPressed) {
    struct Place {
        const char* name;
        std::function<void()> run;  // the place, left with Enter once it goes on
    };
    const Place places[] = {
        {"option chooser", [&] { chooseOption(s, "First/Second"); }},
        {"list selector", [&] { chooseFromList(s, "First/Second", 3, 1, 0); }},
        {"menu key", [&] { EXPECT_EQ(getMenuKey(s, "\r"), ""); }},
        {"blank screen", [&] { blankScreen(s); }},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        s.designChanged = 1;
        s.optionNumber = 1;
        test::fillScreen();
        sc.type("q");
        sc.press(key::enter);  // "No"
        sc.press(key::enter);
        place.run();
        EXPECT_EQ(s.designChanged, 1);
        EXPECT_FALSE(sc.screenHas("Design not saved: quit anyway?"));

        s.optionNumber = 1;
        sc.script.clear();
        sc.type("q");
        sc.press(key::right).press(key::enter);  // "Yes"
        EXPECT_THROW(place.run(), ProgramEnd);
        EXPECT_TRUE(sc.script.empty());
    }
}

TEST_F(OptionChooserTest, TheQuitQuestionOffersNoFirstAndIgnoresQAndPlus) {
    s.designChanged = 1;
    sc.type("q");
    // Q and + inside the question do nothing; Enter takes "No".
    sc.type("q+").press(key::enter);
    sc.press(key::enter);
    s.optionNumber = 2;
    chooseOption(s, "First/Second");
    EXPECT_EQ(s.resultText, "Second");  // the chooser's own choice is kept
    EXPECT_TRUE(sc.script.empty());

    s.designChanged = 0;
    sc.type("q");
    EXPECT_THROW(chooseOption(s, "First/Second"), ProgramEnd);  // nothing changed: Q ends at once
}

// Both choosers act only on keys the key table lists for them (or a digit
// or a letter): any other key before Enter leaves the screen, the choice
// and the keys after it as they were.
TEST(ChooserKeys, BothChoosersActOnlyOnTheKeysOfTheKeyTable) {
    struct Outcome {
        std::vector<std::string> rows;
        float number = 0;
        std::string text;
        std::size_t keysLeft = 0;
        bool ended = false;
        bool operator==(const Outcome&) const = default;
    };
    const std::vector<std::pair<const char*, std::function<void(ConsoleValues&)>>> choosers = {
        {"option chooser", [](ConsoleValues& s) { chooseOption(s, "Alpha/Beta/Gamma"); }},
        {"list", [](ConsoleValues& s) { chooseFromList(s, "Alpha/Beta/Gamma", 4, 2, 0); }},
    };
    for (const auto& [name, chooser] : choosers) {
        auto run = [&, &chooser = chooser](const std::vector<std::string>& keys) {
            ScriptedConsole sc;
            for (const std::string& k : keys) sc.press(k);
            for (int i = 0; i < 3; ++i) sc.press(key::enter);
            ConsoleValues s;
            s.optionNumber = 2;
            Outcome o;
            try {
                chooser(s);
            } catch (const ProgramEnd&) {
                o.ended = true;
            }
            for (int row = 1; row <= 25; ++row) o.rows.push_back(sc.rowText(row));
            o.number = s.optionNumber;
            o.text = s.resultText;
            o.keysLeft = sc.script.size();
            return o;
        };
        const Outcome still = run({});
        for (const std::string& k : test::everyKeyText()) {
            if (run({k}) == still) continue;
            std::string upper = k;
            if (k.size() == 1 && k[0] >= 'a' && k[0] <= 'z') upper[0] = static_cast<char>(k[0] - 'a' + 'A');
            EXPECT_TRUE(choiceKeyTaken(upper)) << name << ": key text" << test::keyCodes(k);
        }
    }
}

}  // namespace
}  // namespace pd
