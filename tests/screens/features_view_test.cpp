// The features view: both pages of the design table's figures.
#include <gtest/gtest.h>

#include "screens/features_view.h"
#include "console/scripted_console.h"

namespace pd::test {
namespace {

// Keeps the screen as it was each time the program waited for a key.
struct PageRecorder : ScriptedConsole {
    std::vector<std::vector<std::string>> pages;
    // The screen is copied before the base class supplies the next key, so each entry shows the
    // page as the user would see it while waiting. Screen row r is stored at index r - 1.
    std::string awaitKeys(const Console& model, double seconds) override {
        std::vector<std::string> rows;
        for (int r = 1; r <= screenRows; ++r) rows.push_back(model.rowText(r));
        pages.push_back(rows);
        return ScriptedConsole::awaitKeys(model, seconds);
    }
};

std::string trimmed(std::string text) {
    // For text of blanks alone the search returns npos, and npos + 1 wraps to 0, so the whole text
    // is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The names test both ends of the trimming: row 1 has leading blanks that the view drops, and row
// 37 has nothing but blanks.
DesignState featureState() {
    DesignState s = createEmptyState();
    for (int r = 1; r <= 37; ++r) s.featureNames.at(r) = "Feature " + std::to_string(r);
    s.featureNames.at(1) = "   Hull";
    s.featureNames.at(37) = "  ";
    s.row(1).kl = 12345.5f;
    s.row(1).tons = 1.25f;
    s.row(1).mw = -3;
    // The nearest single-precision value is 1234567.75, which is why the view shows 1,234,567.75
    // and not .80.
    s.row(1).cost = 1234567.8f;
    // Too small for two decimals, so it must appear as 0.00 like a true zero.
    s.row(20).kl = 0.004f;
    s.row(21).cost = 1e8f;  // wider than the mask: written whole behind "%"
    s.row(37).tons = 7;
    return s;
}

TEST(FeaturesView, TwoPagesOfEveryRowWithItsFiguresAndName) {
    PageRecorder sc;
    sc.press("a").press("b");
    DesignState s = featureState();
    showFeatures(s);
    ASSERT_EQ(sc.pages.size(), 2u);

    const std::string header = "N  KL         TONS          MW            CR            FEATURE";
    const std::string zero = "        0.00 ";
    const auto& page1 = sc.pages[0];
    EXPECT_EQ(trimmed(page1[0]), header);
    EXPECT_EQ(trimmed(page1[1]), " 1    12,345.50         1.25        -3.00 1,234,567.75  Hull");
    EXPECT_EQ(trimmed(page1[2]), " 2 " + zero + zero + zero + zero + " Feature 2") << "a row of zeros is listed";
    EXPECT_EQ(trimmed(page1[20]), "20 " + zero + zero + zero + zero + " Feature 20");
    // Page 1 is the header and features 1 to 20, which fill screen rows 1 to 21. Page 2 has
    // features 21 to 37 and ends on row 18.
    for (int r = 22; r <= 25; ++r) EXPECT_EQ(trimmed(page1[r - 1]), "") << "row " << r;

    const auto& page2 = sc.pages[1];
    EXPECT_EQ(trimmed(page2[0]), header);
    EXPECT_EQ(trimmed(page2[1]), "21 " + zero + zero + zero + "%100,000,000.00  Feature 21");
    EXPECT_EQ(trimmed(page2[2]), "22 " + zero + zero + zero + zero + " Feature 22");
    EXPECT_EQ(trimmed(page2[17]), trimmed("37 " + zero + "        7.00 " + zero + zero));
    for (int r = 19; r <= 25; ++r) EXPECT_EQ(trimmed(page2[r - 1]), "") << "row " << r;
    EXPECT_EQ(s.lastKey, "b");
}

TEST(FeaturesView, AnyKeyTurnsThePageAndAnExtendedKeyEndsBoth) {
    {
        ScriptedConsole sc;
        sc.press("Q").press("q");
        DesignState s = featureState();
        showFeatures(s);
        EXPECT_EQ(s.lastKey, "q") << "Q only turns the page";
    }
    {
        PageRecorder sc;
        // The key arrives as two characters, NUL and "H". The NUL turns page 1 and the "H" is
        // already there for page 2, so the program waits only once, although page 2 is drawn.
        sc.press(key::up);
        DesignState s = featureState();
        showFeatures(s);
        EXPECT_EQ(sc.pages.size(), 1u) << "the second half of the key ends page 2 at once";
        EXPECT_EQ(s.lastKey, "H");
        EXPECT_EQ(trimmed(sc.rowText(2)).substr(0, 3), "21 ");
    }
    {
        // An extended key that comes on page 2 ends it whole: the code byte
        // of PgDn, "Q", is not left for the menu, where it would quit.
        ScriptedConsole sc;
        sc.press("x").press(key::pgDn);
        DesignState s = featureState();
        showFeatures(s);
        EXPECT_EQ(s.lastKey, std::string(1, '\0'));
        EXPECT_TRUE(console().keys.empty());
    }
}

}  // namespace
}  // namespace pd::test
