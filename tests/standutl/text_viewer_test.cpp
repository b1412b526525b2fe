/*
 * Runs viewTextFile on files written to a temporary drive D: and checks what it leaves on a
 * scripted 25-row console. A test writes D:\VIEW.TXT, queues key texts, lets the viewer run until
 * a key ends it, and then reads rows and cell colours, because the last page stays on the screen
 * after Esc. The viewer gets no console argument, so a ScriptedConsole has to be constructed
 * before the call. The expected values follow from one layout: up to 21 lines and an end marker on
 * rows 1 to 22, the keys on row 23, and the status normally from column 60.
 */
#include "standutl/text_viewer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "platform/printer.h"
#include "platform/temp_drive.h"
#include "format/texts.h"
#include "console/key_table.h"
#include "console/scripted_console.h"
#include "standutl/every_key_text.h"

namespace pd {
namespace {

using test::bytesOf;
using test::putBytes;

// Keeps the prompt row as it is each time the viewer waits for a key.
struct RecordingConsole : ScriptedConsole {
    std::vector<std::string> promptRows;
    // The row is copied before the scripted key is handed over, so promptRows[0] is the row at the
    // first wait and promptRows[n] the row after n keys have been taken.
    std::string awaitKeys(const Console& model, double seconds) override {
        promptRows.push_back(model.rowText(23));
        return ScriptedConsole::awaitKeys(model, seconds);
    }
};

// Drive D: is a temporary directory; the printer writes into it as well.
struct TextViewerTest : ::testing::Test {
    test::TempDir d;
    ConsoleValues s;
    // Drives and printer are settings outside the fixture, so they are set anew for each test. The
    // environment variable names a printer command that would be used instead of the file, so it
    // is removed; otherwise LPT1.PRN would not hold the output.
    void SetUp() override {
        configureDrives();
        setDrive('D', d.str());
        unsetenv("POSTDESIGN_PRINTER");
        setPrinterFile(d / "LPT1.PRN");
    }
    // Runs before the member d is destroyed, so the drive and printer settings stop pointing into
    // the directory while it still exists.
    void TearDown() override {
        setPrinterFile(std::nullopt);
        configureDrives();
    }

    // Lines "line 1" .. "line n" with CR LF, some of them replaced.
    void writeFile(int n, const std::map<int, std::string>& special = {}, const std::string& name = "VIEW.TXT") {
        std::string bytes;
        for (int i = 1; i <= n; ++i) {
            auto it = special.find(i);
            bytes += (it != special.end() ? it->second : "line " + std::to_string(i)) + "\r\n";
        }
        putBytes(d / name, bytes);
    }
    // Runs the viewer on D:\VIEW.TXT with the keys and a final Esc.
    void view(ScriptedConsole& sc, const std::vector<std::string>& keys) {
        // All keys are queued before the viewer starts, since it takes them from the script and
        // returns only when it ends.
        for (const std::string& k : keys) sc.press(k);
        sc.press(key::escape);
        viewTextFile(s, "D:\\VIEW.TXT");
        // An empty script shows that the viewer took every key up to the final Esc; one that ended
        // early would leave keys behind.
        EXPECT_TRUE(sc.script.empty());
    }
    // Column 60 is index 59. On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0,
    // so everything is erased and the result is empty.
    static std::string status(const ScriptedConsole& sc, int row = 23) {
        std::string text = sc.rowText(row).substr(59);
        return text.erase(text.find_last_not_of(' ') + 1);
    }
    static std::vector<std::string> typed(const std::string& text) {
        std::vector<std::string> keys;
        for (char ch : text) keys.emplace_back(1, ch);
        return keys;
    }
    // Opens the search with F, types the text and ends the edit with Enter: find("ab") gives the
    // four keys F, a, b and Enter.
    static std::vector<std::string> find(const std::string& text) {
        std::vector<std::string> keys = {"F"};
        for (const std::string& k : typed(text)) keys.push_back(k);
        keys.push_back(key::enter);
        return keys;
    }
    // The first list is taken by value, so the caller's copy stays as it is and calls can be
    // nested to build longer key sequences.
    static std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

TEST_F(TextViewerTest, PagingAndScrolling) {
    struct Case {
        const char* name;
        int lines;
        std::vector<std::string> keys;
        int top;
        int bottom;
        // The marker follows the last line directly, so its row is lines - top + 2, as in 57 - 43
        // + 2 = 16.
        int endOfFileRow;  // 0: not on the page
    };
    const Case cases[] = {
        {"first page", 57, {}, 1, 21, 0},
        {"PgDn", 57, {key::pgDn}, 22, 42, 0},
        {"last page", 57, {key::pgDn, key::pgDn}, 43, 57, 16},
        {"PgDn after the last page", 57, {key::pgDn, key::pgDn, key::pgDn}, 1, 21, 0},
        {"Up on line 1", 57, {key::up}, 1, 21, 0},
        {"Down", 57, {key::down, key::down}, 3, 23, 0},
        {"PgUp from line 10", 57, {key::down, key::down, key::down, key::down, key::down, key::down, key::down,
                                   key::down, key::down, key::pgUp}, 1, 21, 0},
        {"PgUp", 57, {key::pgDn, key::pgDn, key::pgUp}, 22, 42, 0},
        {"End", 57, {key::end}, 37, 57, 22},
        {"Home", 57, {key::pgDn, key::home}, 1, 21, 0},
        {"End on a short file", 10, {key::end}, 1, 10, 11},
        {"Down past the last line", 3, {key::down, key::down, key::down}, 1, 3, 4},
        {"exactly one page", 21, {}, 1, 21, 22},
    };
    for (const Case& c : cases) {
        ScriptedConsole sc;
        writeFile(c.lines);
        view(sc, c.keys);
        for (int row = 1; row <= c.bottom - c.top + 1; ++row)
            EXPECT_EQ(sc.rowTrimmed(row), "line " + std::to_string(c.top + row - 1)) << c.name << " row " << row;
        EXPECT_EQ(status(sc), std::to_string(c.top) + "-" + std::to_string(c.bottom) + " of " +
                                  std::to_string(c.lines))
            << c.name;
        // Only the 39 columns of the fixed key list are compared; a search text would begin in
        // column 40.
        EXPECT_EQ(sc.rowText(23).substr(0, 39), "PgUp PgDn Home End Esc  P=Print F=Find ") << c.name;
        if (c.endOfFileRow) {
            EXPECT_EQ(sc.rowTrimmed(c.endOfFileRow), "[End of file]") << c.name;
            EXPECT_EQ(sc.cell(c.endOfFileRow, 1).fg, 2) << c.name;
            EXPECT_EQ(sc.cell(c.endOfFileRow, 1).bg, 0) << c.name;
            for (int row = c.endOfFileRow + 1; row <= 22; ++row) EXPECT_EQ(sc.rowTrimmed(row), "") << c.name;
        } else {
            for (int row = 1; row <= 22; ++row) EXPECT_NE(sc.rowTrimmed(row), "[End of file]") << c.name;
        }
        EXPECT_EQ(sc.cell(23, 60).fg, 3) << c.name;
        EXPECT_EQ(sc.cell(1, 1).fg, 7) << c.name;
        EXPECT_EQ(sc.cell(1, 1).bg, 0) << c.name;
    }
}

// The text shown starts at index max(offset, 1) - 1, so offsets 0 and 1 look alike and only the
// status tells them apart. Ctrl+Right adds 40, so two of them give offset 80 and start at index
// 79.
TEST_F(TextViewerTest, HorizontalOffset) {
    // Lines of 130 characters; the first one holds no blank, so every row is full.
    std::string wide;
    // The characters run from ! to z and then start again, so neighbouring columns differ and a
    // shift by a single column is noticed.
    for (int i = 0; i < 130; ++i) wide += static_cast<char>('!' + i % 90);
    writeFile(3, {{1, wide}, {2, wide}, {3, "short"}});
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::size_t from;  // index of the first character shown
        std::string status;
    };
    const Case cases[] = {
        {"no offset", {}, 0, "1-3 of 3"},
        {"Right once shows the same columns", {key::right}, 0, "1-3 of 3 R:1"},
        {"Right twice", {key::right, key::right}, 1, "1-3 of 3 R:2"},
        {"Ctrl+Right", {key::ctrlRight}, 39, "1-3 of 3 R:40"},
        {"Ctrl+Right twice", {key::ctrlRight, key::ctrlRight}, 79, "1-3 of 3 R:80"},
        {"Ctrl+Left stops at 0", {key::right, key::right, key::ctrlLeft}, 0, "1-3 of 3"},
        {"Left stops at 0", {key::left, key::left, key::right, key::right}, 1, "1-3 of 3 R:2"},
        {"Home clears the offset", {key::ctrlRight, key::home}, 0, "1-3 of 3"},
        {"End clears the offset", {key::ctrlRight, key::end}, 0, "1-3 of 3"},
    };
    for (const Case& c : cases) {
        ScriptedConsole sc;
        view(sc, c.keys);
        // At index 79 only 51 of the 130 characters are left, so the expected row is filled with
        // blanks to the screen width.
        std::string shown = wide.substr(c.from, 80);
        shown.resize(80, ' ');
        EXPECT_EQ(sc.rowText(1), shown) << c.name;
        // An 80-character row does not push the next line down a row.
        EXPECT_EQ(sc.rowText(2), shown) << c.name;
        // substr throws when the start lies beyond the end of the string, so the larger offsets
        // are given an empty row without calling it.
        EXPECT_EQ(sc.rowTrimmed(3), c.from < 5 ? std::string("short").substr(c.from) : "") << c.name;
        EXPECT_EQ(sc.rowTrimmed(4), "[End of file]") << c.name;
        EXPECT_EQ(status(sc), c.status) << c.name;
    }
}

TEST_F(TextViewerTest, Search) {
    writeFile(57, {{5, "a target here"}, {40, "the target"}, {45, "target again"}, {50, "TARGET"}});
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        int top;
        int hitRow;  // 0: no line highlighted
        std::string keyLine;
    };
    const std::string keyLine = "PgUp PgDn Home End Esc  P=Print F=Find ";
    const std::string withTarget = keyLine + "(target) F3=Next";
    const Case cases[] = {
        {"from line 1 the hit near the start", find("target"), 1, 5, withTarget},
        {"a search starts at the top line", joined({key::pgDn}, find("target")), 30, 11, withTarget},
        {"find next looks after the hit", joined(joined({key::pgDn}, find("target")), {key::ctrlF3}),
         35, 11, withTarget},
        {"a further F search starts after the hit",
         joined(joined({key::pgDn}, find("target")), {"f", key::enter}), 35, 11, withTarget},
        {"letter case counts", joined({key::pgDn}, find("TARGET")), 40, 11, keyLine + "(TARGET) F3=Next"},
        {"nothing found moves nothing", joined({key::pgDn}, find("absent")), 22, 0,
         keyLine + "(absent) F3=Next"},
        {"plain F3 finds the next hit too", joined(joined({key::pgDn}, find("target")), {key::f3}), 35, 11,
         withTarget},
        {"find next without a further hit keeps the hit",
         joined(joined(joined({key::pgDn}, find("target")), {key::ctrlF3}), {key::ctrlF3}), 35,
         11, withTarget},
        {"F after the last hit finds nothing and drops the hit",
         joined(joined(joined({key::pgDn}, find("target")), {key::ctrlF3}), {"F", key::enter}),
         35, 0, withTarget},
        {"any key that ends the edit searches", {"F", "t", "a", "r", "g", "e", "t", key::tab}, 1, 5, withTarget},
        {"a hit stays highlighted while scrolling", joined(joined({key::pgDn}, find("target")),
                                                                   {key::down, key::down}),
         32, 9, withTarget},
    };
    for (const Case& c : cases) {
        ScriptedConsole sc;
        view(sc, c.keys);
        EXPECT_EQ(sc.rowTrimmed(23).substr(0, c.keyLine.size()), c.keyLine) << c.name;
        // Near the end the page holds fewer than 21 lines: top 40 gives min(60, 57) = 57.
        int bottom = std::min(c.top + 20, 57);
        EXPECT_EQ(status(sc), std::to_string(c.top) + "-" + std::to_string(bottom) + " of 57") << c.name;
        for (int row = 1; row <= bottom - c.top + 1; ++row) {
            bool hit = row == c.hitRow;
            EXPECT_EQ(sc.cell(row, 1).fg, hit ? 0 : 7) << c.name << " row " << row;
            EXPECT_EQ(sc.cell(row, 1).bg, hit ? 3 : 0) << c.name << " row " << row;
        }
        if (c.hitRow) {
            // Only the line's own characters are highlighted.
            std::string text = sc.rowTrimmed(c.hitRow);
            // Compared in upper case because the table searches for both target and TARGET.
            EXPECT_NE(upperCase(text).find("TARGET"), std::string::npos) << c.name;
            // Columns count from 1, so text.size() is the column of the last character, and the
            // column after it must already have the normal background.
            EXPECT_EQ(sc.cell(c.hitRow, static_cast<int>(text.size())).bg, 3) << c.name;
            EXPECT_EQ(sc.cell(c.hitRow, static_cast<int>(text.size()) + 1).bg, 0) << c.name;
        }
        // The search text and the F3 hint: "(", the text and ") " in colour 3.
        EXPECT_EQ(sc.cell(23, 40).fg, 3) << c.name;
        EXPECT_EQ(sc.cell(23, 40).ch, '(') << c.name;
        // find counts from 0 and cell from 1, so f3 + 1 is the column of the F and f3 that of the
        // blank before it. For target the index is 48: 39 columns of keys and nine for the
        // bracketed text with its blank.
        std::size_t f3 = sc.rowText(23).find("F3=Next");
        ASSERT_NE(f3, std::string::npos) << c.name;
        EXPECT_EQ(sc.cell(23, static_cast<int>(f3) + 1).fg, 7) << c.name;
        EXPECT_EQ(sc.cell(23, static_cast<int>(f3)).fg, 3) << c.name;
    }
}

TEST_F(TextViewerTest, SearchPromptAndBlankSearchText) {
    writeFile(8, {{1, ""}, {2, ""}, {3, "third"}});
    RecordingConsole sc;
    // Ctrl+F3 before any search: the blank search text finds the first line
    // that is not empty; no search text is shown on the key line.
    view(sc, {key::ctrlF3, "F", key::enter});
    // The second wait comes after Ctrl+F3 and the third with the search prompt open, so the rows
    // below may be read only if there were at least three.
    ASSERT_GE(sc.promptRows.size(), 3u);
    EXPECT_EQ(sc.promptRows[1].substr(0, 39), "PgUp PgDn Home End Esc  P=Print F=Find ");
    // 29 columns of prompt, 30 for the text and 21 more blanks make 80: keys and status are both
    // gone while the prompt is open.
    EXPECT_EQ(sc.promptRows[2],
              "Search string [ABORT SEARCH] " + std::string(30, ' ') + std::string(21, ' '));
    // 38 characters of keys and 21 blanks put the status in column 60. The F3 hint is missing
    // together with the search text.
    EXPECT_EQ(sc.rowTrimmed(23), "PgUp PgDn Home End Esc  P=Print F=Find" + std::string(21, ' ') + "1-8 of 8");
    // After Ctrl+F3 line 3 was the hit; the blank F search goes on after it to line 4.
    EXPECT_EQ(sc.cell(4, 1).bg, 3);
    EXPECT_EQ(sc.cell(3, 1).bg, 0);
}

TEST_F(TextViewerTest, LongSearchTextMovesTheStatusToTheNextRow) {
    writeFile(30, {{25, "abcdefghijk"}});
    {
        ScriptedConsole sc;
        view(sc, find("abcdefghij"));  // 10 characters: the status stays on row 23
        EXPECT_EQ(status(sc, 23), "15-30 of 30");
        EXPECT_EQ(sc.rowTrimmed(24), "");
    }
    {
        ScriptedConsole sc;
        view(sc, find("abcdefghijk"));
        EXPECT_EQ(sc.rowTrimmed(23), "PgUp PgDn Home End Esc  P=Print F=Find (abcdefghijk) F3=Next");
        EXPECT_EQ(sc.rowText(24).substr(0, 59), std::string(59, ' '));
        EXPECT_EQ(status(sc, 24), "15-30 of 30");
        EXPECT_EQ(sc.cell(24, 60).fg, 3);
    }
}

// A status text longer than the 21 columns from column 60 moves left so
// that it ends in column 80 at the latest: it never wraps into row 25 (which
// would scroll the page away), on row 23 or on row 24.
TEST_F(TextViewerTest, ALongStatusTextStaysOnItsRow) {
    writeFile(1000, {{990, "abcdefghijk"}});
    // Ten steps of 40 columns. They are placed after End in each case, because End sets the offset
    // back to 0.
    const std::vector<std::string> wideOffset(10, key::ctrlRight);  // R:400
    struct Case {
        std::string name;
        std::vector<std::string> keys;
        int row;
    };
    const Case cases[] = {
        {"status on row 23", joined({key::end}, wideOffset), 23},
        {"status on row 24", joined(joined(find("abcdefghijk"), {key::end}), wideOffset), 24},
        {"no room after a search text of 10", joined(joined(find("abcdefghij"), {key::end}), wideOffset), 24},
    };
    for (const Case& c : cases) {
        ScriptedConsole sc;
        view(sc, c.keys);
        // These 22 characters are one too many from column 60, so the text has to begin in column
        // 59. A search text of 10 already uses that column, which is why its case expects row 24.
        const std::string wanted = "980-1000 of 1000 R:400";
        const std::string row = sc.rowText(c.row);
        EXPECT_EQ(row.substr(screenColumns - wanted.size()), wanted) << c.name << "\n" << row;
        EXPECT_EQ(sc.rowTrimmed(25), "") << c.name;
        // In the other cases row 24 holds the status itself, so it can be blank only here.
        if (c.row == 23) {
            EXPECT_EQ(sc.rowTrimmed(24), "") << c.name;
        }
        EXPECT_EQ(sc.rowTrimmed(22), "[End of file]") << c.name << ": nothing scrolled";
    }
}

TEST_F(TextViewerTest, HitOnTheLastLineLeavesTheTextsAfterItInTheirColours) {
    writeFile(57, {{57, "final target"}});
    ScriptedConsole sc;
    view(sc, find("target"));
    EXPECT_EQ(sc.rowTrimmed(11), "final target");
    EXPECT_EQ(sc.cell(11, 1).bg, 3);
    EXPECT_EQ(sc.rowTrimmed(12), "[End of file]");
    EXPECT_EQ(sc.cell(12, 1).fg, 2);
    EXPECT_EQ(sc.cell(12, 1).bg, 0);
    EXPECT_EQ(sc.cell(23, 1).fg, 7);
    EXPECT_EQ(sc.cell(23, 1).bg, 0);
    EXPECT_EQ(sc.cell(23, 60).fg, 3);
    EXPECT_EQ(sc.cell(23, 60).bg, 0);
    EXPECT_EQ(status(sc), "47-57 of 57");
}

TEST_F(TextViewerTest, Ruler) {
    writeFile(5);
    const std::string ruler = "....5....A....5....B....5....C....5....D....5....E....5....F....5....G....5....H";
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string row1;
        std::string row2;  // the ruler covers the first row only
    };
    const Case cases[] = {
        {"ruler", {"R"}, ruler, "line 2"},
        {"lower case r", {"r"}, ruler, "line 2"},
        {"shown once", {"R", key::down, key::up}, "line 1", "line 2"},
        {"offset 2", {key::right, key::right, "R"}, "2" + ruler.substr(1), "ine 2"},
        {"offset 40", {key::ctrlRight, "R"}, "40" + ruler.substr(2), ""},
    };
    for (const Case& c : cases) {
        ScriptedConsole sc;
        view(sc, c.keys);
        std::string row1 = c.row1;
        row1.resize(80, ' ');
        EXPECT_EQ(sc.rowText(1), row1) << c.name;
        EXPECT_EQ(sc.rowTrimmed(2), c.row2) << c.name;
    }
}

TEST_F(TextViewerTest, AtMostAThousandLinesAreRead) {
    writeFile(1200);
    ScriptedConsole sc;
    view(sc, {key::end});
    EXPECT_EQ(sc.rowTrimmed(21), "line 1000");
    EXPECT_EQ(sc.rowTrimmed(22), "[End of file]");
    EXPECT_EQ(status(sc), "980-1000 of 1000");
}

// A line end closes a line and does not open another, so a final CR LF adds no line, while a last
// line without one still counts. CR LF and a lone LF are treated alike.
TEST_F(TextViewerTest, FileEndsWithOrWithoutLineEnd) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> rows;
        std::string status;
    };
    const Case cases[] = {
        {"no line end at the end", "one\r\ntwo", {"one", "two"}, "1-2 of 2"},
        {"line feeds only", "one\ntwo\n", {"one", "two"}, "1-2 of 2"},
        {"an empty last line", "one\r\n\r\n", {"one", ""}, "1-2 of 2"},
        {"an empty file shows one empty line", "", {""}, "1-1 of 1"},
    };
    for (const Case& c : cases) {
        putBytes(d / "VIEW.TXT", c.bytes);
        ScriptedConsole sc;
        view(sc, {});
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(sc.rowTrimmed(static_cast<int>(i) + 1), c.rows[i]) << c.name;
        EXPECT_EQ(sc.rowTrimmed(static_cast<int>(c.rows.size()) + 1), "[End of file]") << c.name;
        EXPECT_EQ(status(sc), c.status) << c.name;
    }
}

TEST_F(TextViewerTest, FormFeedIsShownAndPrintedAsGuillemet) {
    // The literal is split because a hex escape takes all hex digits that follow it; without the
    // gap the b of break would belong to the escape.
    putBytes(d / "VIEW.TXT", "page\x0c" "break\r\n\x0c\r\n");
    ScriptedConsole sc;
    // p prints at once and x only ends the report shown after it, so the page is back on the
    // screen for the checks.
    view(sc, {"p", "x"});
    EXPECT_EQ(sc.rowTrimmed(1), "page\xae" "break");
    EXPECT_EQ(sc.rowTrimmed(2), "\xae");
    EXPECT_EQ(bytesOf(d / "LPT1.PRN"), "page\xae" "break\r\n\xae\r\n");
}

TEST_F(TextViewerTest, PrintWritesEveryLineAtWidth132) {
    std::string wide(140, 'w');
    // The x marks the 132nd character, the last one of the first printed piece; the remaining
    // eight characters go on a line of their own.
    wide[131] = 'x';
    writeFile(30, {{2, wide}});
    RecordingConsole sc;
    // The prompt row says where the text went, until a key.
    view(sc, {key::pgDn, "P", "x"});
    // The waits are the first page, the page after PgDn, the report, and the page again after x,
    // so the report is entry 2.
    ASSERT_EQ(sc.promptRows.size(), 4u);
    // rfind with position 0 tests how the row begins. The count is of file lines, 30, although the
    // long line makes 31 printed ones.
    EXPECT_EQ(sc.promptRows[2].rfind("Printed 30 lines to " + (d / "LPT1.PRN"), 0), 0u) << sc.promptRows[2];
    std::string expected;
    for (int i = 1; i <= 30; ++i) {
        if (i == 2)
            expected += wide.substr(0, 132) + "\r\n" + wide.substr(132) + "\r\n";
        else
            expected += "line " + std::to_string(i) + "\r\n";
    }
    EXPECT_EQ(bytesOf(d / "LPT1.PRN"), expected);
    // The page stays where it was.
    EXPECT_EQ(status(sc), "22-30 of 30");
}

TEST_F(TextViewerTest, FailingPrinterIsReportedAndTheViewerGoesOn) {
    writeFile(5);
    // The directory missing does not exist, so the printer file cannot be created in it.
    setPrinterFile(d / "missing/LPT1.PRN");
    RecordingConsole sc;
    // The key after the report only ends the report: the q is not taken for Q.
    view(sc, {"P", "q", key::down});
    ASSERT_EQ(sc.promptRows.size(), 4u);
    std::string report = sc.promptRows[1];
    EXPECT_EQ(report.rfind("cannot print to LPT1:", 0), 0u) << report;
    EXPECT_NE(report.find("missing"), std::string::npos) << report;
    EXPECT_EQ(sc.rowTrimmed(1), "line 2");

    // A printer command that fails is reported the same way.
    setenv("POSTDESIGN_PRINTER", "false", 1);
    RecordingConsole other;
    view(other, {"P", "x"});
    // Removed before the ASSERT, which would leave the test at once and keep the variable set.
    unsetenv("POSTDESIGN_PRINTER");
    ASSERT_EQ(other.promptRows.size(), 3u);
    EXPECT_NE(other.promptRows[1].find("status 1"), std::string::npos) << other.promptRows[1];
}

// view() does not fit here: q ends the run by an exception that passes through viewTextFile, so a
// queued Esc would never be taken.
TEST_F(TextViewerTest, QEndsTheProgramWithAClearedScreen) {
    writeFile(5);
    for (const char* q : {"q", "Q"}) {
        ScriptedConsole sc;
        sc.press(q);
        EXPECT_THROW(viewTextFile(s, "D:\\VIEW.TXT"), ProgramEnd) << q;
        for (int row = 1; row <= 25; ++row) EXPECT_EQ(sc.rowTrimmed(row), "") << q;
    }
}

// The viewer acts on the keys the key table lists for it and on no other:
// from line 22 and one column in, each key either changes the screen, ends
// the viewer or the program, or uses up a key; a key the table does not
// list leaves all of it as it was.
TEST_F(TextViewerTest, ActsOnExactlyTheKeysOfTheKeyTable) {
    writeFile(57, {{30, "line 30 has a word"}, {50, "line 50 has a word"}});
    // The defaulted comparison covers all three fields, so a difference in the screen, in the keys
    // left or in the way of ending is enough to tell two runs apart.
    struct Outcome {
        std::vector<std::string> rows;
        std::size_t keysLeft = 0;
        bool ended = false;
        bool operator==(const Outcome&) const = default;
    };
    auto run = [&](const std::vector<std::string>& keys) {
        ScriptedConsole sc;
        for (const std::string& k : keys) sc.press(k);
        // One Esc leaves the viewer; the others serve keys that ask for a further key. P takes one
        // Esc to end its report and another to leave, so one stays in the script instead of two.
        for (int i = 0; i < 3; ++i) sc.press(key::escape);
        Outcome o;
        try {
            viewTextFile(s, "D:\\VIEW.TXT");
        } catch (const ProgramEnd&) {
            o.ended = true;
        }
        for (int row = 1; row <= 25; ++row) o.rows.push_back(sc.rowText(row));
        o.keysLeft = sc.script.size();
        return o;
    };
    // A search first, so that F3 has a next hit to find.
    const std::vector<std::string> start = joined(find("word"), {key::home, key::pgDn, key::right});
    // The reference run ends with the first Esc. A key that does nothing is used up and gives this
    // same outcome.
    const Outcome still = run(start);

    const ScreenKeys& table = screenKeys("profile viewer");
    for (const std::string& k : test::everyKeyText()) {
        // Both directions are checked: a listed key without effect fails, and so does an unlisted
        // key that changes the outcome.
        const bool acted = !(run(joined(start, {k})) == still);
        EXPECT_EQ(acted, takesKey(table, k)) << "key text" << test::keyCodes(k);
    }
}

TEST_F(TextViewerTest, MissingFileShowsNothing) {
    writeFile(5);
    // The NUL is appended as a char, since a string literal converted to std::string would end
    // there and lose the rest of the name.
    for (const std::string& name : {std::string(), std::string("D:\\NONE.TXT"), std::string("D:\\*.TXT"),
                                   std::string("X:\\VIEW.TXT"), std::string("D:\\..\\..\\VIEW.TXT"),
                                   std::string("D:\\VIEW") + '\0' + ".TXT"}) {
        ScriptedConsole sc;
        // Text already on the screen and a queued key show that nothing happens: the text must
        // stay, and the key must still be in the script.
        locate(5, 1);
        printText("menu");
        sc.press("x");
        viewTextFile(s, name);
        EXPECT_EQ(sc.rowTrimmed(5), "menu") << name;
        EXPECT_EQ(sc.script.size(), 1u) << name;
    }
    // The name is found without regard to case.
    ScriptedConsole sc;
    sc.press(key::escape);
    viewTextFile(s, "d:\\view.txt");
    EXPECT_EQ(sc.rowTrimmed(1), "line 1");
}

}  // namespace
}  // namespace pd
