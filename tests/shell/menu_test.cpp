#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "screen_expect.h"
#include "shell/menu.h"
#include "design/reset.h"
#include "files/design_file.h"
#include "platform/dosfs.h"
#include "platform/temp_drive.h"

namespace pd {
namespace {

using test::expectRow;

struct MenuTest : ::testing::Test {
    ScriptedConsole sc;
    DesignState s = createEmptyState();
    MenuFiles files;
    void SetUp() override {
        resetDesign(s);
        s.suiteVersion = 3;
        s.designName = fixedText("Ridgeback APC", 30);
    }
    void draw() {
        deriveMenuFiles(s, files);
        drawMenu(s, files);
    }
};

const std::string name30 = fixedText("Ridgeback APC", 30);

TEST_F(MenuTest, DesignWithoutFileShowsNoNamesAndGreyResave) {
    s.designChanged = 1;
    draw();
    expectRow(sc, 5, {{25, "Vehicle Design Post-Design Menu", 2}});
    expectRow(sc, 6, {});
    expectRow(sc, 7, {{1, "Name: ", 7}, {7, name30, 3}, {43, "(Changed)", 4}});
    expectRow(sc, 8, {});
    expectRow(sc, 9, {{15, "Press", 3}, {29, "Action", 3}});
    expectRow(sc, 10, {{15, "1", 7}, {29, "Save design & profile", 7}});
    expectRow(sc, 11, {{15, "2", 7}, {29, "Load design", 7}});
    expectRow(sc, 12, {{15, "3", 7}, {29, "VIEW profile ", 7}});
    expectRow(sc, 13, {{15, "4", 7}, {29, "Edit notes (S-4=SEDT) ", 7}});
    expectRow(sc, 14, {{15, "5", 7}, {29, "Load-Calc-Save all in directory (%=block", 7}});
    expectRow(sc, 15, {});
    expectRow(sc, 16, {{15, "R", 8}, {29, "Auto Resave", 8}});
    expectRow(sc, 17, {{15, "S", 7}, {29, "Standard spec", 7}});
    expectRow(sc, 18, {{15, "F", 7}, {29, "SEE FEATURES", 7}});
    expectRow(sc, 19, {{15, "SPACE", 7}, {29, "Recalculate", 7}});
    expectRow(sc, 20, {});
    expectRow(sc, 21, {{15, "RETURN", 7}, {29, "Main Menu", 7}});
    expectRow(sc, 22, {{15, "Q", 7}, {29, "Quit", 7}});
}

TEST_F(MenuTest, DesignWithFileShowsNamesInBrackets) {
    s.designFileName = "C:\\D\\TANK.VHD";
    s.standardDirectory = "C:\\D\\";
    s.designChanged = 0;
    draw();
    EXPECT_EQ(files.profileFileName, "C:\\D\\TANK.VHP");
    EXPECT_EQ(files.notesFileName, "C:\\D\\TANK.VHN");
    expectRow(sc, 7, {{1, "Name: ", 7}, {7, name30, 3}, {43, "(Not changed)", 2}});
    expectRow(sc, 12, {{15, "3", 7}, {29, "VIEW profile (", 7}, {43, "C:\\D\\TANK.VHP", 3}, {56, ")", 7}});
    expectRow(sc, 13,
              {{15, "4", 7}, {29, "Edit notes (S-4=SEDT) (", 7}, {52, "C:\\D\\TANK.VHN", 3}, {65, ")", 7}});
    expectRow(sc, 16, {{15, "R", 7}, {29, "Auto Resave (", 7}, {42, "C:\\D\\TANK.VHD", 3}, {55, ")", 7}});
    expectRow(sc, 17, {{15, "S", 7}, {29, "Standard spec (", 7}, {44, "C:\\D\\", 3}, {49, ")", 7}});
    expectRow(sc, 22, {{15, "Q", 7}, {29, "Quit", 7}});
}

// Names too long for the rest of their row keep their start and their end
// around "...", the ")" in column 80: no row runs on into the next.
TEST_F(MenuTest, LongNamesAreShortenedInTheirMiddle) {
    const std::string directory = "C:\\LIBRARIES\\" + std::string(60, 'G') + "\\TRACKED\\";
    s.designFileName = directory + "TANK.VHD";
    s.standardDirectory = directory;
    draw();
    struct Case {
        int row;
        int nameColumn;
        std::string ends;
    };
    for (const Case& c : {Case{12, 43, "TRACKED\\TANK.VHP"}, Case{13, 52, "TRACKED\\TANK.VHN"},
                          Case{16, 42, "TRACKED\\TANK.VHD"}, Case{17, 44, "\\TRACKED\\"}}) {
        const std::string row = sc.rowText(c.row);
        EXPECT_EQ(row.substr(c.nameColumn - 1, 6), "C:\\LIB") << c.row << ": " << row;
        EXPECT_EQ(row.substr(80 - c.ends.size() - 1), c.ends + ")") << c.row << ": " << row;
        EXPECT_NE(row.find("..."), std::string::npos) << c.row;
        EXPECT_EQ(sc.cell(c.row, 79).fg, 3);
        EXPECT_EQ(sc.cell(c.row, 80).fg, 7);
    }
    expectRow(sc, 14, {{15, "5", 7}, {29, "Load-Calc-Save all in directory (%=block", 7}});
    expectRow(sc, 15, {});
    expectRow(sc, 18, {{15, "F", 7}, {29, "SEE FEATURES", 7}});
    expectRow(sc, 22, {{15, "Q", 7}, {29, "Quit", 7}});
}

TEST_F(MenuTest, KeysOfTheLoop) {
    // x is ignored, + blanks the screen until a key, SPACE recalculates, RETURN leaves.
    sc.type("x+k ");
    sc.press("\r");
    runPostDesignMenu(s);
    EXPECT_EQ(s.lastKey, "\r");
    EXPECT_EQ(s.designChanged, 1);
    EXPECT_TRUE(sc.script.empty());
}

TEST_F(MenuTest, FeaturesViewShowsItsTwoPagesThenTheMenuReturns) {
    sc.type("Fab");
    sc.press("\r");
    runPostDesignMenu(s);
    EXPECT_EQ(s.lastKey, "\r");
    EXPECT_EQ(sc.rowTrimmed(5), std::string(24, ' ') + "Vehicle Design Post-Design Menu");
}

TEST_F(MenuTest, QuitEndsTheProgram) {
    sc.type("q");
    EXPECT_THROW(runPostDesignMenu(s), ProgramEnd);
}

// A load, a batch and a block run replace the design: a changed one is
// asked for first, "No" preselected, as Q asks.
TEST_F(MenuTest, ReplacingAChangedDesignAsksFirst) {
    struct Watch : ScriptedConsole {
        std::vector<std::string> questions;
        std::string awaitKeys(const Console& model, double seconds) override {
            if (model.rowText(22).rfind("Design not saved", 0) == 0) questions.push_back(model.rowText(22));
            return ScriptedConsole::awaitKeys(model, seconds);
        }
    };
    for (const char* key : {"2", "5", "%"}) {
        Watch w;
        s.designChanged = 1;
        w.type(key).press("\r");  // "No": the menu comes back
        w.press("\r");            // RETURN
        runPostDesignMenu(s);
        EXPECT_TRUE(w.script.empty()) << key;
        ASSERT_EQ(w.questions.size(), 1u) << key;
        EXPECT_EQ(w.questions[0].substr(0, 30), "Design not saved: load anyway?") << key;
        EXPECT_EQ(s.designChanged, 1);
    }
    // "Yes" goes on to the action; an unchanged design is not asked for.
    for (int changed : {1, 0}) {
        Watch w;
        s.designChanged = static_cast<int16_t>(changed);
        w.type("5");
        if (changed) w.press(key::right).press("\r");
        w.press(key::escape);  // the directory question, abandoned
        w.press("\r");
        runPostDesignMenu(s);
        EXPECT_TRUE(w.script.empty()) << changed;
        EXPECT_EQ(w.questions.empty(), changed == 0) << changed;
    }
}

// Keeps the prompt row as it stood at each wait for a key.
struct PromptWatchingConsole : ScriptedConsole {
    std::vector<std::string> promptRows;
    std::string awaitKeys(const Console& model, double seconds) override {
        promptRows.push_back(model.rowText(23) + model.rowText(24));
        return ScriptedConsole::awaitKeys(model, seconds);
    }
};

// RETURN hands the state back while the menu runs: a hand-back that fails is
// told on the prompt row, a key, and the menu is back with the design as it was.
TEST(MenuHandBack, AFailedHandBackIsToldAndTheMenuComesBack) {
    PromptWatchingConsole sc;
    DesignState s = createEmptyState();
    resetDesign(s);
    s.suiteVersion = 3;
    s.designChanged = 1;
    int calls = 0;
    auto handBack = [&](const DesignState& handed) {
        ++calls;
        EXPECT_EQ(handed.designChanged, 1);
        if (calls == 1) throw std::runtime_error("/st/handover.json: cannot write: Permission denied");
    };
    sc.press("\r").press("x").press("\r");
    runPostDesignMenu(s, handBack);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(sc.script.empty());
    ASSERT_GE(sc.promptRows.size(), 2u);
    EXPECT_NE(sc.promptRows[1].find("/st/handover.json: cannot write: Permission denied"), std::string::npos)
        << sc.promptRows[1];
    EXPECT_EQ(s.designChanged, 1);
    EXPECT_NE(sc.rowText(7).find("(Changed)"), std::string::npos);
}

// Notes typed and not written stay with this program: RETURN hands the
// design back only when the user gives them up ("No" first); "No" keeps
// the menu, the design and the notes.
TEST(MenuHandBack, KeptNotesAreAskedForBeforeTheDesignIsHandedBack) {
    struct Watch : ScriptedConsole {
        std::function<void()> beforeF10;
        std::vector<std::string> questions;
        bool showing = false;
        std::string awaitKeys(const Console& model, double seconds) override {
            if (beforeF10 && !script.empty() && script.front() == key::f10) {
                beforeF10();
                beforeF10 = nullptr;
            }
            // Each time the question comes up (it waits for one key or more).
            const bool asked = model.rowText(22).rfind("Notes not saved", 0) == 0;
            if (asked && !showing) questions.push_back(model.rowText(22));
            showing = asked;
            return ScriptedConsole::awaitKeys(model, seconds);
        }
    };
    test::TempDir drive;
    setDrive('T', drive.str());
    std::filesystem::copy_file(std::filesystem::path(PD_SOURCE_DIR) / "examples" / "RANGER.VHD",
                               drive.path / "RANGER.VHD");
    std::filesystem::copy_file(std::filesystem::path(PD_SOURCE_DIR) / "examples" / "RANGER.VHN",
                               drive.path / "RANGER.VHN");
    const std::string theirs = "written by another program\r\n";
    DesignState s = createEmptyState();
    resetDesign(s);
    s.suiteVersion = 3;
    ASSERT_TRUE(readDesignFile(s, "T:\\RANGER.VHD"));
    s.designChanged = 0;
    int handedBack = 0;
    const auto handBack = [&](const DesignState&) { ++handedBack; };

    Watch w;
    // Notes typed; the file changes meanwhile and "No" keeps them unwritten.
    w.type("4").press("\r").type("Xy").press(key::f10).press("\r").press("x");
    w.beforeF10 = [&] { test::putBytes(drive / "RANGER.VHN", theirs); };
    w.press("\r").press("\r");                   // RETURN, "No": the menu stays
    w.press("\r").press(key::right).press("\r");  // RETURN, "Yes": handed back
    runPostDesignMenu(s, handBack);
    EXPECT_TRUE(w.script.empty());
    EXPECT_EQ(handedBack, 1);
    ASSERT_EQ(w.questions.size(), 2u);
    EXPECT_EQ(w.questions[0].substr(0, 34), "Notes not saved: hand back anyway?");
    EXPECT_EQ(test::bytesOf(drive / "RANGER.VHN"), theirs);

    // Without kept notes RETURN hands back at once, a changed design too.
    Watch plain;
    s.designChanged = 1;
    plain.press("\r");
    runPostDesignMenu(s, handBack);
    EXPECT_TRUE(plain.script.empty());
    EXPECT_EQ(handedBack, 2);
    EXPECT_TRUE(plain.questions.empty());
    setDrive('T', std::nullopt);
}

}  // namespace
}  // namespace pd
