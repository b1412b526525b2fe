/*
 * Runs loadText, editText and saveText against real files in a temporary directory mapped as drive
 * N, with a console that takes its keys from a script. The three functions pass their state
 * through one ConsoleValues: lineBuffer holds the text from entry 1 on, and resultText says how
 * the last step ended, which saveText obeys by writing nothing after "ABANDONED". Keys are queued
 * before editText is called, because the call returns only when the edit has ended; buffer, screen
 * cells and file bytes are checked afterwards. In names and comments W is the last column of the
 * area and N its last line, 80 and 15 in the notes layout.
 */
#include "notes/notes_editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "platform/other_user.h"
#include "platform/temp_drive.h"
#include "console/console.h"
#include "console/scripted_console.h"

namespace pd {
namespace {

// A scripted console that keeps a copy of one row each time the program waits
// for a key, and can raise a platform error at a chosen wait.
struct WatchingConsole : ScriptedConsole {
    // Row 20 is the status row of the notes layout, since 15 lines from row 5 fill rows 5 to 19. A
    // test with another layout sets its own row before the edit.
    int watchRow = 20;
    // Entry 0 shows the row before the first key, entry 1 the row after that key, and so on.
    std::vector<std::string> seen;
    int waits = 0;
    // Waits count from 1, so 0 matches none and turns the failure off. The match is exact, so the
    // waits after the failing one work again.
    int failOnWait = 0;
    std::string awaitKeys(const Console& model, double seconds) override {
        ++waits;
        // Copied before the throw and before a key is taken, so a failing wait is recorded too and
        // uses up no scripted key.
        seen.push_back(model.rowText(watchRow));
        if (waits == failOnWait) throw PlatformError("N:\\NOTES.VHN", "", "device not ready");
        return ScriptedConsole::awaitKeys(model, seconds);
    }
};

// The loader gives this to lines the file does not reach. An empty line that is in the file stays
// "" until an edit pads it.
const std::string blank80(80, ' ');

// 'a' .. 'z' repeated: a text without blanks.
std::string letters(std::size_t length) {
    // The letters run on in order, so a cut or shifted text shows where it was cut: letters(79)
    // ends in 'a' (78 % 26 is 0) and letters(80) in 'b'.
    std::string t;
    for (std::size_t i = 0; i < length; ++i) t += static_cast<char>('a' + i % 26);
    return t;
}

// Only lengthens: a text at or over the width comes back whole.
std::string padded(std::string t, std::size_t width = 80) {
    if (t.size() < width) t.resize(width, ' ');
    return t;
}

std::string trimmed(std::string t) {
    // For a text of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so
    // everything is erased and "" comes back.
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

struct NotesEditorTest : ::testing::Test {
    WatchingConsole sc;
    ConsoleValues s;
    test::TempDir dir;
    // The tests name files by DOS path and reach the same files through dir. The mapping lives
    // outside the fixture, so TearDown has to take it away before dir is destroyed.
    void SetUp() override { setDrive('N', dir.str()); }
    void TearDown() override { setDrive('N', std::nullopt); }

    // Lines 1, 2, ... of the buffer (entry 0 stays empty).
    void setLines(const std::vector<std::string>& lines) {
        s.lineBuffer.assign(16, "");
        for (std::size_t i = 0; i < lines.size(); ++i) s.lineBuffer[i + 1] = lines[i];
    }
    // Takes the line number counted from 1. at() raises when the buffer is too short instead of
    // reading past its end.
    std::string line(int i) const { return trimmed(s.lineBuffer.at(static_cast<std::size_t>(i))); }
    // The notes layout: 15 lines from row 5, status row 20.
    void editNotes() { editText(s, 15, 5, 1, 80); }
    // The "R:.. C:.." text of the status row.
    std::string position(int statusRow = 20) const { return trimmed(sc.rowText(statusRow).substr(67)); }
    std::string file(const std::string& name) const { return test::bytesOf(dir / name); }
};

// ---------------------------------------------------------------- loading

TEST_F(NotesEditorTest, LoadFillsTheLinesAndTellsMissingAndLongFiles) {
    struct Case {
        int fileLines;  // -1: no file
        const char* status;
    };
    // 15 and 16 are the two sides of the limit: 15 lines fit, a 16th is left out and reported. A
    // file with 0 lines is not a missing one and gives "".
    for (Case c : {Case{-1, "NO FILE"}, Case{0, ""}, Case{3, ""}, Case{15, ""}, Case{16, "OVERFLOW"},
                   Case{20, "OVERFLOW"}}) {
        SCOPED_TRACE(c.fileLines);
        // The rounds share one directory, so the file goes first; that way the missing-file case
        // does not depend on its place in the list.
        std::filesystem::remove(dir / "TANK.VHN");
        if (c.fileLines >= 0) {
            std::string bytes;
            for (int i = 1; i <= c.fileLines; ++i) bytes += "note " + std::to_string(i) + "\r\n";
            test::putBytes(dir / "TANK.VHN", bytes);
        }
        // A buffer that is too short and an old status: the load must grow the buffer to 16
        // entries without touching entry 0, and must replace the status even when the new one is
        // "".
        s.lineBuffer = {"entry 0"};
        s.resultText = "before";
        loadText(s, "N:\\TANK.VHN", 15);
        EXPECT_EQ(s.resultText, c.status);
        ASSERT_EQ(s.lineBuffer.size(), 16u);
        EXPECT_EQ(s.lineBuffer[0], "entry 0");
        for (int i = 1; i <= 15; ++i) {
            if (i <= c.fileLines)
                EXPECT_EQ(s.lineBuffer[static_cast<std::size_t>(i)], "note " + std::to_string(i));
            else
                EXPECT_EQ(s.lineBuffer[static_cast<std::size_t>(i)], blank80) << "line " << i;
        }
    }
}

TEST_F(NotesEditorTest, LoadKeepsLinesAsTheFileHasThem) {
    // LF alone ends a line too; blanks, CP437 bytes and a line without end stay.
    test::putBytes(dir / "tank.vhn", "  indented  \r\nunix line\n\x82t\xe9\r\n\r\nlast without end");
    // The file was written as tank.vhn and is asked for in capitals, so the lookup has to ignore
    // case.
    loadText(s, "N:\\TANK.VHN", 15);
    EXPECT_EQ(s.resultText, "");
    EXPECT_EQ(s.lineBuffer[1], "  indented  ");
    EXPECT_EQ(s.lineBuffer[2], "unix line");
    EXPECT_EQ(s.lineBuffer[3], "\x82t\xe9");
    EXPECT_EQ(s.lineBuffer[4], "");
    EXPECT_EQ(s.lineBuffer[5], "last without end");
    EXPECT_EQ(s.lineBuffer[6], blank80);
}

TEST_F(NotesEditorTest, LoadFromADriveThatIsNotReadyIsNoFile) {
    // Q has no directory behind it. The loader treats that like a missing file, raises nothing and
    // still prepares the buffer: 10 lines and entry 0 make 11.
    setDrive('Q', std::nullopt);
    loadText(s, "Q:\\TANK.VHN", 10);
    EXPECT_EQ(s.resultText, "NO FILE");
    ASSERT_EQ(s.lineBuffer.size(), 11u);
    EXPECT_EQ(s.lineBuffer[10], blank80);
}

// The file modes are tested as an unprivileged user, whom they stop.
TEST_F(NotesEditorTest, AnUnreadableFileIsAnErrorAndChangesNothing) {
    test::putBytes(dir / "TANK.VHN", "secret\r\n");
    // Only the file is closed. The directory is opened to everyone, so the other user gets as far
    // as the file and the error is about the file itself.
    std::filesystem::permissions(dir / "TANK.VHN", std::filesystem::perms::none);
    std::filesystem::permissions(dir.path, std::filesystem::perms::all);
    setLines({"kept"});
    s.resultText = "before";
    std::string message = test::asUnprivilegedUser([&] {
        try {
            loadText(s, "N:\\TANK.VHN", 15);
        } catch (const PlatformError&) {
            // The values are checked where the load ran, before the error goes on. A change raises
            // another error, whose text "changed" lacks the words expected below.
            if (s.lineBuffer[1] != "kept" || s.resultText != "before") throw std::runtime_error("changed");
            throw;
        }
    });
    EXPECT_NE(message.find("cannot read N:\\TANK.VHN"), std::string::npos) << message;
}

TEST_F(NotesEditorTest, LineCountsAreCheckedBeforeUse) {
    // NaN and infinity have no integer value, and converting them, or a number out of range, to an
    // integer is undefined in C++. That is why the count must be checked as a float first.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0f,
                      1e9f}) {
        EXPECT_THROW(loadText(s, "N:\\TANK.VHN", bad), std::invalid_argument) << bad;
        EXPECT_THROW(saveText(s, "N:\\TANK.VHN", bad), std::invalid_argument) << bad;
    }
    // The refused saves must not even have created an empty file.
    EXPECT_FALSE(std::filesystem::exists(dir / "TANK.VHN"));
    // A half goes to the even neighbour: 2.5 lines are 2.
    loadText(s, "N:\\TANK.VHN", 2.5f);
    // Two lines and entry 0; rounding up would give 4.
    EXPECT_EQ(s.lineBuffer.size(), 3u);
}

// ---------------------------------------------------------------- saving

TEST_F(NotesEditorTest, SaveWritesEveryLineWithItsTrailingBlanks) {
    test::putBytes(dir / "TANK.VHN", "first\r\nsecond\r\n");
    loadText(s, "N:\\TANK.VHN", 15);
    // F10 alone changes no words, but the edit still pads: "first" grows from 5 to 80 characters.
    sc.press(key::f10);
    editNotes();
    EXPECT_EQ(s.resultText, "");
    saveText(s, "N:\\TANK.VHN", 15);
    // The editor padded every line to 80 columns; the saver writes them as they stand.
    std::string expected = padded("first") + "\r\n" + padded("second") + "\r\n";
    for (int i = 3; i <= 15; ++i) expected += blank80 + "\r\n";
    EXPECT_EQ(file("TANK.VHN"), expected);
}

TEST_F(NotesEditorTest, SaveWritesShortAndMissingLinesAsTheyStand) {
    // Entries 2 and 3 do not exist yet. The saver adds them as empty lines, which gives two bare
    // line ends after "one" and a buffer of 4 entries.
    s.lineBuffer = {"", "one"};
    s.resultText = "";
    saveText(s, "N:\\LIST.TXT", 3);
    EXPECT_EQ(file("LIST.TXT"), "one\r\n\r\n\r\n");
    EXPECT_EQ(s.lineBuffer.size(), 4u);
}

TEST_F(NotesEditorTest, AnAbandonedEditWritesNothing) {
    test::putBytes(dir / "TANK.VHN", "old notes\r\n");
    loadText(s, "N:\\TANK.VHN", 15);
    // The typed words do reach the buffer; what stops the save is the "ABANDONED" that editText
    // leaves in resultText.
    sc.type("new text").press(key::ctrlQ);
    editNotes();
    EXPECT_EQ(s.resultText, "ABANDONED");
    saveText(s, "N:\\TANK.VHN", 15);
    EXPECT_EQ(file("TANK.VHN"), "old notes\r\n");

    // Nor is a missing file created.
    loadText(s, "N:\\NEW.VHN", 15);
    EXPECT_EQ(s.resultText, "NO FILE");
    // The edit replaces "NO FILE" with "ABANDONED", so this save is skipped in the same way.
    sc.press(key::ctrlQ);
    editNotes();
    saveText(s, "N:\\NEW.VHN", 15);
    EXPECT_FALSE(std::filesystem::exists(dir / "NEW.VHN"));
}

TEST_F(NotesEditorTest, AFailedSaveRaisesAndLeavesTheOldFile) {
    setLines({"new"});
    // An empty result lets saveText go on to write; after "ABANDONED" it would write nothing and
    // the error would not come up.
    s.resultText = "";
    // A directory that does not exist: nothing is created.
    EXPECT_THROW(saveText(s, "N:\\NOWHERE\\TANK.VHN", 15), PlatformError);
    EXPECT_EQ(test::entriesOf(dir.str()), std::vector<std::string>{});
    // The new text cannot take the place of what is there: it stays.
    std::filesystem::create_directory(dir / "TANK.VHN");
    // TANK.VHN is now a directory with a file in it, which a file cannot replace. The listing
    // below allows no other entry, so a failed save must clear away whatever it made on the way.
    test::putBytes(dir / "TANK.VHN/inside", "kept");
    EXPECT_THROW(saveText(s, "N:\\TANK.VHN", 15), PlatformError);
    EXPECT_EQ(test::bytesOf(dir / "TANK.VHN/inside"), "kept");
    EXPECT_EQ(test::entriesOf(dir.str()), std::vector<std::string>{"TANK.VHN"});
}

TEST_F(NotesEditorTest, AFailedSaveInAReadOnlyDirectoryKeepsTheOldFile) {
    test::putBytes(dir / "TANK.VHN", "old notes\r\n");
    // Anyone may write the file, but the next line closes the directory. Writing straight into the
    // file would succeed here, so the expected refusal shows that the save needs to create an
    // entry in the directory.
    chmod((dir / "TANK.VHN").c_str(), 0666);
    chmod(dir.str().c_str(), 0555);
    setLines({"new"});
    s.resultText = "";
    std::string message = test::asUnprivilegedUser([&] { saveText(s, "N:\\TANK.VHN", 15); });
    // Write permission is needed again before the directory's contents can be removed at the end
    // of the test.
    chmod(dir.str().c_str(), 0755);
    EXPECT_NE(message.find("Permission denied"), std::string::npos) << message;
    EXPECT_EQ(file("TANK.VHN"), "old notes\r\n");
}

TEST_F(NotesEditorTest, LinesLongerThanTheAreaAreShownCutAndSavedWhole) {
    const std::string longLine = letters(100);
    test::putBytes(dir / "TANK.VHN", "top\r\n" + longLine + "\r\nthird\r\n");
    loadText(s, "N:\\TANK.VHN", 15);
    // Edits elsewhere, and lines moving down past it, keep the long line whole.
    sc.press(key::enter).press(key::f10);
    editNotes();
    EXPECT_EQ(sc.rowText(7), longLine.substr(0, 80));
    EXPECT_EQ(sc.rowText(8), padded("third"));
    saveText(s, "N:\\TANK.VHN", 15);
    std::string saved = file("TANK.VHN");
    // A padded line takes 80 bytes and its line end 2, so the first two lines take 164. The long
    // line follows with 100 characters and its line end, 102 bytes.
    EXPECT_EQ(saved.substr(0, 82 * 2), blank80 + "\r\n" + padded("top") + "\r\n");
    EXPECT_EQ(saved.substr(82 * 2, 102), longLine + "\r\n");
}

// ---------------------------------------------------------------- screen

TEST_F(NotesEditorTest, ScreenShowsTheLinesStatusAndCursor) {
    // Rows 4 and 21 border on the rows the editor uses, 5 to 20, so drawing one row too far would
    // destroy these texts.
    locate(4, 1);
    printText("heading row");
    locate(21, 1);
    printText("below the status row");
    setLines({"", "first words"});
    sc.press(key::f10);
    editNotes();

    for (int row = 5; row <= 19; ++row)
        for (int col = 1; col <= 80; ++col) {
            // The cursor's cell has its own colours and is checked further down.
            if (row == 5 && col == 1) continue;
            ASSERT_EQ(sc.cell(row, col).fg, 0) << row << "," << col;
            ASSERT_EQ(sc.cell(row, col).bg, 7) << row << "," << col;
        }
    EXPECT_EQ(sc.rowText(6), padded("first words"));
    // The cursor on a blank is a full block, green in insert mode.
    EXPECT_EQ(sc.cell(5, 1), (Cell{219, 2, 0}));
    std::string status = sc.rowText(20);
    // Offsets in the status row count from 0: the help text takes 0 to 27, blanks 28 to 66 and the
    // position 67 to 79.
    EXPECT_EQ(status.substr(0, 28), "F10=Done, ^Q=Abandon  v 2.4 ");
    EXPECT_EQ(status.substr(67), padded("R:1 C:1", 13));
    EXPECT_EQ(trimmed(status.substr(28, 39)), "");
    EXPECT_EQ(sc.cell(20, 1).fg, 3);
    EXPECT_EQ(sc.cell(20, 68).fg, 3);
    EXPECT_EQ(sc.cell(20, 68).bg, 0);
    EXPECT_EQ(sc.rowTrimmed(4), "heading row");
    EXPECT_EQ(sc.rowTrimmed(21), "below the status row");
    // Leaving puts the colours back to 7 on 0.
    EXPECT_EQ(console().foreground, 7);
    EXPECT_EQ(console().background, 0);
    EXPECT_EQ(s.lineBuffer[2], padded("first words"));
}

TEST_F(NotesEditorTest, CursorColoursFollowTheModeAndTheCellRestores) {
    setLines({"ab"});
    // An edit starts in insert mode; Ins switches it to overwrite.
    sc.press(key::ins).press(key::right).press(key::f10);
    editNotes();
    // Overwrite mode: a character under the cursor in 0 on 4 ...
    EXPECT_EQ(sc.cell(5, 2), (Cell{'b', 0, 4}));
    // ... and the cell it left back in 0 on 7.
    EXPECT_EQ(sc.cell(5, 1), (Cell{'a', 0, 7}));

    setLines({"ab"});
    // The edit before ended in overwrite mode, so the green block here shows that a new call
    // starts in insert mode again. Column 80 lies past "ab", so the cursor is on a blank.
    sc.press(key::end).press(key::f10);
    editNotes();
    EXPECT_EQ(sc.cell(5, 80), (Cell{219, 2, 0}));
    EXPECT_EQ(sc.cell(5, 1), (Cell{'a', 0, 7}));

    setLines({"ab"});
    // Insert mode on a character: the letter stays visible in 0 on 2, where overwrite mode has 0
    // on 4.
    sc.press(key::f10);
    editNotes();
    EXPECT_EQ(sc.cell(5, 1), (Cell{'a', 0, 2}));
}

TEST_F(NotesEditorTest, ShorterPositionLeavesNoDigitsOfTheLongerOne) {
    setLines({});
    // Entry 1 of seen is the row after Ctrl+End. Without padding, "R:1 C:1" written over "R:15
    // C:80" would read "R:1 C:180".
    sc.press(key::ctrlEnd).press(key::ctrlHome).press(key::f10);
    editNotes();
    EXPECT_EQ(sc.seen.at(1).substr(67), padded("R:15 C:80", 13));
    EXPECT_EQ(sc.rowText(20).substr(67), padded("R:1 C:1", 13));
}

TEST_F(NotesEditorTest, SubdirectoryListLayoutUsesRowsSevenToSixteen) {
    locate(5, 30);
    printText("Give subdirectories to resave");
    locate(18, 1);
    printText("untouched");
    // With an empty buffer editText itself must add the entries, 10 lines and entry 0, and fill
    // the lines with blanks.
    s.lineBuffer.clear();
    // Ten lines from row 7 end on row 16, which puts the status row on 17.
    sc.watchRow = 17;
    sc.press(key::ctrlEnd).press(key::f10);
    editText(s, 10, 7, 1, 80);
    ASSERT_EQ(s.lineBuffer.size(), 11u);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(s.lineBuffer[static_cast<std::size_t>(i)], blank80);
    EXPECT_EQ(sc.cell(16, 80), (Cell{219, 2, 0}));
    EXPECT_EQ(position(17), "R:10 C:80");
    EXPECT_EQ(sc.rowText(17).substr(0, 27), "F10=Done, ^Q=Abandon  v 2.4");
    EXPECT_EQ(sc.rowTrimmed(5), std::string(29, ' ') + "Give subdirectories to resave");
    EXPECT_EQ(sc.rowTrimmed(18), "untouched");
    EXPECT_EQ(sc.rowTrimmed(6), "");
}

TEST_F(NotesEditorTest, AnAreaOffTheScreenIsRefusedBeforeDrawing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float n, r, c, w;
    };
    // The values are line count, first row, first column and width. 15 lines from row 11 would put
    // the status row on 26; width 80 from column 2 would end in column 81; a width of 1 is refused
    // as well. The last case has its status row on 25 and would fill it up to column 80.
    for (Case c : {Case{15, 11, 1, 80}, Case{0, 5, 1, 80}, Case{15, 5, 0, 80}, Case{15, 5, 1, 81},
                   Case{15, 5, 2, 80}, Case{15, 5, 1, 1}, Case{nan, 5, 1, 80}, Case{15, 5, 1, nan},
                   Case{10, 15, 1, 80}}) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.r << " " << c.c << " " << c.w);
        EXPECT_THROW(editText(s, c.n, c.r, c.c, c.w), std::invalid_argument);
    }
    // No wait and a buffer that is still empty show that the check comes before any work.
    EXPECT_EQ(sc.waits, 0);
    EXPECT_TRUE(s.lineBuffer.empty());
    // The status row may be row 25 when it leaves the last column free.
    sc.watchRow = 25;
    sc.press(key::f10);
    editText(s, 10, 15, 1, 79);
    // With width 79 the position starts at offset 66 instead of 67, because it takes the last 13
    // columns of the area.
    EXPECT_EQ(sc.rowText(25).substr(66, 13), padded("R:1 C:1", 13));
}

// ---------------------------------------------------------------- cursor keys

TEST_F(NotesEditorTest, CursorKeysMoveAsTheEditorDefines) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> keys;
        const char* position;
    };
    const std::vector<Case> cases = {
        {"down then up", {}, {key::down, key::down, key::up}, "R:2 C:1"},
        {"up on line 1", {}, {key::up}, "R:1 C:1"},
        {"down on line N", {}, {key::ctrlEnd, key::down}, "R:15 C:80"},
        {"right", {}, {key::right, key::right}, "R:1 C:3"},
        {"right onto column W goes on to the next line", {}, {key::end, key::left, key::right}, "R:2 C:1"},
        {"right in column W", {}, {key::end, key::right}, "R:2 C:1"},
        {"right in column W of line N", {}, {key::ctrlEnd, key::right}, "R:15 C:80"},
        {"left in column 1 of line 1", {}, {key::left}, "R:1 C:1"},
        {"left in column 1", {}, {key::down, key::left}, "R:1 C:80"},
        {"left onto column 1 goes back to the line before", {}, {key::down, key::right, key::left}, "R:1 C:80"},
        {"left on line 1 stops in column 1", {}, {key::right, key::right, key::left, key::left}, "R:1 C:1"},
        {"home", {}, {key::down, key::right, key::right, key::home}, "R:2 C:1"},
        {"end", {}, {key::down, key::end}, "R:2 C:80"},
        {"ctrl+end", {}, {key::ctrlEnd}, "R:15 C:80"},
        {"ctrl+home", {}, {key::ctrlEnd, key::ctrlHome}, "R:1 C:1"},
        {"next word", {"alpha beta"}, {key::ctrlRight}, "R:1 C:7"},
        {"next word from a blank", {"alpha  beta"}, {key::ctrlRight, key::left, key::left, key::ctrlRight},
         "R:1 C:8"},
        {"next word without one goes to the next line", {"alpha beta"}, {key::ctrlRight, key::ctrlRight},
         "R:2 C:1"},
        {"next word on line N stays", {}, {key::ctrlEnd, key::home, key::ctrlRight}, "R:15 C:1"},
        {"previous word from the second word", {"alpha beta"}, {key::ctrlRight, key::ctrlLeft}, "R:1 C:1"},
        {"previous word from inside the second word", {"alpha beta"},
         {key::ctrlRight, key::right, key::right, key::ctrlLeft}, "R:1 C:1"},
        {"previous word from the third word", {"alpha beta gamma"},
         {key::ctrlRight, key::ctrlRight, key::ctrlLeft}, "R:1 C:7"},
        {"previous word of an indented word", {"   alpha beta"}, {key::ctrlRight, key::ctrlRight, key::ctrlLeft},
         "R:1 C:4"},
        {"previous word without one goes to the line before", {"x", "alpha"},
         {key::down, key::right, key::right, key::ctrlLeft}, "R:1 C:80"},
        {"previous word on line 1 stays", {"alpha"}, {key::right, key::ctrlLeft}, "R:1 C:2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLines(c.lines);
        for (const std::string& k : c.keys) sc.press(k);
        sc.press(key::f10);
        editNotes();
        EXPECT_EQ(position(), c.position);
        // Moving the cursor must leave the text alone, apart from the padding that line() removes.
        for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(line(static_cast<int>(i) + 1), c.lines[i]);
    }
}

// ---------------------------------------------------------------- editing

struct EditCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> keys;
    std::vector<std::string> expected;  // lines 1 .. n without trailing blanks
    const char* position;
};

// googletest finds this function by argument-dependent lookup and shows the case name in its
// messages instead of the object's bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter to the fixture, so the table cases use the same drive, console and helpers as
// the plain tests.
struct EditingTest : NotesEditorTest, ::testing::WithParamInterface<EditCase> {};

TEST_P(EditingTest, KeysChangeTheTextAsTheEditorDefines) {
    const EditCase& c = GetParam();
    setLines(c.lines);
    for (const std::string& k : c.keys) sc.press(k);
    sc.press(key::f10);
    editNotes();
    EXPECT_EQ(s.resultText, "");
    for (std::size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ(line(static_cast<int>(i) + 1), c.expected[i]) << "line " << i + 1;
    // The lines a case does not list must be blank, so text pushed too far down is noticed.
    for (std::size_t i = c.expected.size() + 1; i <= 15; ++i) EXPECT_EQ(line(static_cast<int>(i)), "") << "line " << i;
    EXPECT_EQ(position(), c.position);
    // At least 80 rather than exactly 80, because a line that came in longer stays longer.
    for (int i = 1; i <= 15; ++i) EXPECT_GE(s.lineBuffer[static_cast<std::size_t>(i)].size(), 80u);
}

std::vector<std::string> keysOf(const std::string& text) {
    std::vector<std::string> keys;
    for (char ch : text) keys.emplace_back(1, ch);
    return keys;
}

// Joins key lists in the table below. The left list is taken by value and extended, so the
// caller's own list stays unchanged.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Without a blank there is no word to wrap, and column 80 is still free: one more character
// reaches the edge.
const std::string full79 = letters(79);
// The capital Z marks the character in column 80, so a case can show where it went.
const std::string full80 = letters(79) + "Z";

// Typing in insert mode: "word " 15 times fills columns 1 .. 75.
const std::string words75 = [] {
    std::string t;
    for (int i = 0; i < 15; ++i) t += "word ";
    return t;
}();

// Inserted text stops at column 79 while there is a line below. "ab " and 76 letters fill 79
// columns; typing Q leaves "Qab" and moves the 76 letters to a new line. After 75 columns, the e
// of "abcdefgh" lands in column 80 and takes "abcde" down, where "fgh" follows. Del on or after
// the last character removes nothing but joins the next line after one blank. Its room is counted
// from the cursor: in column 15 only 64 of 80 letters move up, though "abc" ends in column 3.
// Lines over 80 characters are not wrapped.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditingTest,
    ::testing::Values(
        EditCase{"insert typing pushes the rest right", {"xyz"}, keysOf("ab"), {"abxyz"}, "R:1 C:3"},
        EditCase{"insert into a full line moves its end to a new line", {full79, "below"}, keysOf("Q"),
                 {"Q" + full79.substr(0, 78), full79.substr(78), "below"}, "R:1 C:2"},
        EditCase{"insert into a full line moves its last word to a new line", {"ab " + letters(76)}, keysOf("Q"),
                 {"Qab", letters(76)}, "R:1 C:2"},
        EditCase{"insert into a full line of W moves column W along", {full80}, keysOf("Q"),
                 {"Q" + full80.substr(0, 78), full80.substr(78)}, "R:1 C:2"},
        EditCase{"insert into a full line N takes the character whole", {},
                 std::vector<std::string>{key::ctrlEnd, key::home} + keysOf(full79) +
                     std::vector<std::string>{key::home, "Q"},
                 {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "Q" + full79}, "R:15 C:2"},
        // Lines longer than W: their text beyond W moves with them and is kept.
        EditCase{"insert into a long line", {letters(100)}, keysOf("Q"), {"Q" + letters(100)}, "R:1 C:2"},
        EditCase{"backspace in a long line", {letters(100)},
                 std::vector<std::string>{key::right, key::right, key::backspace},
                 {letters(100).substr(0, 1) + letters(100).substr(2)}, "R:1 C:2"},
        EditCase{"del in a long line", {letters(100)}, std::vector<std::string>{key::del},
                 {letters(100).substr(1)}, "R:1 C:1"},
        EditCase{"del in a long line with blanks up to W", {"ab" + std::string(80, ' ') + "tail"},
                 std::vector<std::string>{key::right, key::right, key::del},
                 {"ab" + std::string(79, ' ') + "tail"}, "R:1 C:3"},
        EditCase{"a blank in column W before a full line moves its last word down", {full79, "ab " + letters(76)},
                 std::vector<std::string>{key::end, " "}, {full79, " ab", letters(76)}, "R:2 C:2"},
        EditCase{"overwrite typing", {"xyz"}, std::vector<std::string>{key::ins} + keysOf("ab"), {"abz"}, "R:1 C:3"},
        EditCase{"overwrite in column W goes on on the next line", {"", "next"},
                 std::vector<std::string>{key::ins, key::end} + keysOf("ab"), {std::string(79, ' ') + "a", "bext"},
                 "R:2 C:2"},
        EditCase{"overwrite in column W of line N stays there", {},
                 std::vector<std::string>{key::ins, key::ctrlEnd} + keysOf("ab"),
                 {"", "", "", "", "", "", "", "", "", "", "", "", "", "", std::string(79, ' ') + "b"}, "R:15 C:80"},
        EditCase{"insert in column W of line N replaces", {},
                 std::vector<std::string>{key::ctrlEnd} + keysOf("ab"),
                 {"", "", "", "", "", "", "", "", "", "", "", "", "", "", std::string(79, ' ') + "b"}, "R:15 C:80"},
        EditCase{"typing wraps the last word to the next line", {"", "below"}, keysOf(words75 + "abcdefgh"),
                 {trimmed(words75), "abcdefgh", "below"}, "R:2 C:9"},
        EditCase{"a blank typed in column W starts the next line", {}, keysOf(words75 + "word word"),
                 {words75 + "word", " word"}, "R:2 C:6"},
        EditCase{"a blank in column W pushes the next line's text right", {full79, "Hello"},
                 std::vector<std::string>{key::end, " "}, {full79, " Hello"}, "R:2 C:2"},
        EditCase{"a word without a blank before it: only the typed character wraps", {full79, "below"},
                 std::vector<std::string>{key::end, "Z"}, {full79, "Z", "below"}, "R:2 C:2"},
        EditCase{"wrapping keeps a character in column W", {"abc " + letters(75) + "Z"},
                 std::vector<std::string>{key::end, "!"}, {"abc", letters(75) + "!Z"}, "R:2 C:77"},
        EditCase{"ctrl+y blanks the line", {"one", "two", "three"},
                 std::vector<std::string>{key::down, key::right, key::ctrlY}, {"one", "", "three"}, "R:2 C:1"},
        EditCase{"backspace deletes left", {"abcdef"},
                 std::vector<std::string>{key::right, key::right, key::right, key::backspace}, {"abdef"}, "R:1 C:3"},
        EditCase{"backspace closes the gap up to column W", {full80},
                 std::vector<std::string>(9, key::right) + std::vector<std::string>{key::backspace},
                 {full80.substr(0, 8) + full80.substr(9)}, "R:1 C:9"},
        EditCase{"backspace in column 1 removes a blank line", {"one", "", "three", "four"},
                 std::vector<std::string>{key::down, key::backspace}, {"one", "three", "four"}, "R:2 C:1"},
        EditCase{"backspace in column 1 of a line with text does nothing", {"one", "two"},
                 std::vector<std::string>{key::down, key::backspace}, {"one", "two"}, "R:2 C:1"},
        EditCase{"del in insert mode pulls the rest left", {"abcdef"},
                 std::vector<std::string>{key::right, key::del}, {"acdef"}, "R:1 C:2"},
        EditCase{"del up to column W", {full80}, std::vector<std::string>{key::del},
                 {full80.substr(1)}, "R:1 C:1"},
        EditCase{"del at the end of a line joins the next", {"abc", "def ghi", "third"},
                 std::vector<std::string>{key::right, key::right, key::del}, {"abc def ghi", "", "third"}, "R:1 C:3"},
        EditCase{"del joins only what fits", {"abc", full80},
                 std::vector<std::string>(14, key::right) + std::vector<std::string>{key::del},
                 {"abc " + full80.substr(0, 64), full80.substr(64)}, "R:1 C:15"},
        EditCase{"del on line N has nothing to join", {}, std::vector<std::string>{key::ctrlEnd, key::home, key::del},
                 {}, "R:15 C:1"},
        EditCase{"del in overwrite mode blanks and moves on", {"abc"},
                 std::vector<std::string>{key::ins, key::del, key::del}, {"  c"}, "R:1 C:3"},
        EditCase{"enter splits the line", {"hello world", "next"},
                 std::vector<std::string>{key::ctrlRight, key::enter}, {"hello", "world", "next"}, "R:2 C:1"},
        EditCase{"enter moves a full line down whole", {full80, "next"}, std::vector<std::string>{key::enter},
                 {"", full80, "next"}, "R:2 C:1"},
        EditCase{"enter in overwrite mode only moves", {"hello world"},
                 std::vector<std::string>{key::ins, key::ctrlRight, key::enter}, {"hello world"}, "R:2 C:1"},
        EditCase{"enter on line N does nothing", {}, std::vector<std::string>{key::ctrlEnd, key::enter}, {},
                 "R:15 C:80"},
        EditCase{"other keys type nothing", {"abc"},
                 {key::tab, key::escape, key::pgUp, key::pgDn, key::extended(59), key::shiftTab, "\x0a", "\x7f"},
                 {"abc"}, "R:1 C:1"},
        EditCase{"code page 437 characters are typed", {}, keysOf("\x82\xfb"), {"\x82\xfb"}, "R:1 C:3"}),
    [](const ::testing::TestParamInfo<EditCase>& info) {
        // googletest allows only letters, digits and underscores in these names, and they must
        // differ: "ctrl+y blanks the line" becomes "ctrl_y_blanks_the_line". Two cases that differ
        // only in punctuation would clash. The cast is needed because isalnum is undefined for
        // negative values.
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(NotesEditorTest, DelJoinSoundsATone) {
    setLines({"abc", "def"});
    sc.press(key::end).press(key::del).press(key::ctrlEnd).press(key::home).press(key::del).press(key::f10);
    editNotes();
    EXPECT_EQ(sc.bells, 2);
    EXPECT_EQ(line(1), "abc");  // column W: no room for the next line
    EXPECT_EQ(line(2), "def");
}

// ---------------------------------------------------------------- losing line N

const std::string lossQuestion = "NOTE: Last line will be lost (Y/N)";

std::vector<std::string> fifteen() {
    std::vector<std::string> l;
    for (int i = 1; i <= 15; ++i) l.push_back("line " + std::to_string(i));
    return l;
}

TEST_F(NotesEditorTest, EnterAsksBeforeLineNIsLost) {
    struct Case {
        std::string answer;
        bool split;
    };
    // Of these answers y and Y mean yes; n, another letter and an arrow key all keep the text as
    // it was.
    for (const Case& c : {Case{"n", false}, Case{"x", false}, Case{key::down, false}, Case{"y", true},
                          Case{"Y", true}}) {
        SCOPED_TRACE(c.answer);
        setLines(fifteen());
        // The console outlives the rounds, so the old entries must go before the waits are
        // counted.
        sc.seen.clear();
        // This makes four waits: before Ctrl+Right, before Enter, for the answer and before F10.
        // The question is therefore entry 2.
        sc.press(key::ctrlRight).press(key::enter).press(c.answer).press(key::f10);
        editNotes();
        // The question waits on the status row in 4 on 0.
        ASSERT_EQ(sc.seen.size(), 4u);
        EXPECT_EQ(sc.seen[2].substr(0, lossQuestion.size()), lossQuestion);
        // Afterwards the screen is drawn again.
        EXPECT_EQ(sc.rowText(20).substr(0, 23), "F10=Done, ^Q=Abandon  v");
        if (c.split) {
            EXPECT_EQ(line(1), "line");
            EXPECT_EQ(line(2), "1");
            EXPECT_EQ(line(15), "line 14");
            EXPECT_EQ(position(), "R:2 C:1");
        } else {
            for (int i = 1; i <= 15; ++i) EXPECT_EQ(line(i), "line " + std::to_string(i));
            // An arrow key given as the answer leaves nothing typed.
            EXPECT_EQ(position(), "R:1 C:6");
        }
    }
}

TEST_F(NotesEditorTest, EnterAsksNothingWhenLineNIsBlank) {
    std::vector<std::string> l = fifteen();
    l[14] = "";
    setLines(l);
    sc.press(key::enter).press(key::f10);
    editNotes();
    EXPECT_EQ(sc.seen.size(), 2u);
    EXPECT_EQ(line(1), "");
    EXPECT_EQ(line(15), "line 14");
}

TEST_F(NotesEditorTest, WordWrapAsksBeforeLineNIsLost) {
    for (const std::string answer : {"n", "y"}) {
        SCOPED_TRACE(answer);
        std::vector<std::string> l = fifteen();
        l[0] = words75 + "abcd";
        setLines(l);
        sc.seen.clear();
        sc.press(key::end).press("e").press(answer).press(key::f10);
        editNotes();
        ASSERT_EQ(sc.seen.size(), 4u);
        EXPECT_EQ(sc.seen[2].substr(0, lossQuestion.size()), lossQuestion);
        if (answer == "y") {
            EXPECT_EQ(line(1), trimmed(words75));
            EXPECT_EQ(line(2), "abcde");
            EXPECT_EQ(line(3), "line 2");
            EXPECT_EQ(line(15), "line 14");
            EXPECT_EQ(position(), "R:2 C:6");
        } else {
            // The typed e is dropped with the refusal, so the line is as it was before the key.
            EXPECT_EQ(line(1), words75 + "abcd");
            EXPECT_EQ(line(15), "line 15");
            EXPECT_EQ(position(), "R:1 C:80");
        }
    }
}

// An insert into a line full up to column W - 1 asks as the word wrap does.
TEST_F(NotesEditorTest, AnInsertThatOverflowsItsLineAsksBeforeLineNIsLost) {
    for (const std::string answer : {"n", "y"}) {
        SCOPED_TRACE(answer);
        std::vector<std::string> l = fifteen();
        // 3 columns and 76 letters make 79, so the Q typed in column 1 pushes the text to column
        // 80 and the last word needs a new line.
        l[0] = "ab " + letters(76);
        setLines(l);
        sc.seen.clear();
        // There is no End key this time, so three waits are expected and the question is entry 1.
        sc.press("Q").press(answer).press(key::f10);
        editNotes();
        ASSERT_EQ(sc.seen.size(), 3u);
        EXPECT_EQ(sc.seen[1].substr(0, lossQuestion.size()), lossQuestion);
        if (answer == "y") {
            EXPECT_EQ(line(1), "Qab");
            EXPECT_EQ(line(2), letters(76));
            EXPECT_EQ(line(3), "line 2");
            EXPECT_EQ(line(15), "line 14");
            EXPECT_EQ(position(), "R:1 C:2");
        } else {
            EXPECT_EQ(line(1), "ab " + letters(76));
            EXPECT_EQ(line(15), "line 15");
            EXPECT_EQ(position(), "R:1 C:1");
        }
    }
}

// Line N has no line below: an insert that would push its text past column
// W asks first; "y" loses what went past, anything else types nothing.
// Nothing ever goes past column W, where it could not be seen or reached.
TEST_F(NotesEditorTest, AnInsertIntoAFullLastLineAsksAndNeverPushesTextOutOfSight) {
    struct Case {
        const char* name;
        std::string last;                // line 15
        std::vector<std::string> keys;   // from line 15, column 1
        bool asked;
        std::string after;               // line 15 afterwards
    };
    const std::string full = letters(80);
    const Case cases[] = {
        {"full line, no", full, {"X", "n"}, true, full},
        {"full line, yes", full, {"X", "y"}, true, "X" + letters(79)},
        {"full up to W - 1: the last character goes to column W", letters(79), {"X"}, false, "X" + letters(79)},
        {"room at the end", letters(78), {"X"}, false, "X" + letters(78) + " "},
        {"a blank typed at the end of line 14 onto a full line 15", full, {key::up, key::end, " ", "n"}, true, full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> l = fifteen();
        l[13] = "line 14";
        l[14] = c.last;
        setLines(l);
        sc.seen.clear();
        sc.press(key::ctrlEnd).press(key::home);
        for (const std::string& k : c.keys) sc.press(k);
        sc.press(key::f10);
        editNotes();
        bool asked = false;
        // The number of keys differs between the cases, so the whole record is searched. rfind
        // with position 0 matches only at the start of the row.
        for (const std::string& row : sc.seen) asked = asked || row.rfind(lossQuestion, 0) == 0;
        EXPECT_EQ(asked, c.asked);
        // Compared with its blanks, as one case expects a blank in column 80. The next check
        // covers what lies beyond: nothing but blanks may stand there.
        EXPECT_EQ(s.lineBuffer[15].substr(0, 80), c.after);
        EXPECT_LE(trimmed(s.lineBuffer[15]).size(), 80u);
        EXPECT_EQ(line(14).substr(0, 7), "line 14");
    }
}

// ---------------------------------------------------------------- results

TEST_F(NotesEditorTest, ResultTextTellsHowTheEditEnded) {
    setLines({});
    sc.type("abc").press(key::f10);
    editNotes();
    EXPECT_EQ(s.resultText, "");
    sc.type("abc").press(key::ctrlQ);
    editNotes();
    EXPECT_EQ(s.resultText, "ABANDONED");
    // The text typed before Ctrl+Q stays in the buffer; only the save is skipped.
    EXPECT_EQ(line(1), "abcabc");
}

TEST_F(NotesEditorTest, APlatformErrorOffersToSaveOrAbandon) {
    struct Case {
        std::vector<std::string> choice;
        const char* result;
    };
    // The last case chooses to save.
    for (const Case& c : {Case{{key::right, key::enter}, "ABANDONED"}, Case{{key::pgDn}, "ABANDONED"},
                          Case{{key::enter}, ""}}) {
        SCOPED_TRACE(c.result);
        setLines({});
        // Waits 1 to 3 take a, b and c; wait 4 fails, and the choice is read by the waits after
        // it. Without the reset the count would pass 4 and the next round would not fail.
        sc.waits = 0;
        sc.failOnWait = 4;
        sc.type("abc");
        for (const std::string& k : c.choice) sc.press(k);
        editNotes();
        EXPECT_EQ(s.resultText, c.result);
        EXPECT_EQ(line(1), "abc");
        EXPECT_EQ(sc.rowTrimmed(23), "Save text after error Abandon after error");
        // The marked entry has background 7. Right moves the mark off the first entry before
        // Enter; PgDn abandons at once and Enter alone saves, both with the first entry still
        // marked.
        EXPECT_EQ(sc.cell(23, 1).bg, c.choice[0] == key::right ? 0 : 7);
        EXPECT_EQ(console().foreground, 7);
        EXPECT_EQ(console().background, 0);
        // The failed wait took no key and the choice took just its own, so nothing is left for the
        // next round.
        EXPECT_TRUE(sc.script.empty());
    }
    // The text kept after the error is saved by the caller's save.
    sc.failOnWait = 0;
    // The last round left an empty result, which is why this save does write.
    saveText(s, "N:\\TANK.VHN", 15);
    EXPECT_EQ(file("TANK.VHN").substr(0, 82), padded("abc") + "\r\n");
}

TEST_F(NotesEditorTest, ANotesEditFromFileToFile) {
    test::putBytes(dir / "TANK.VHN", "Armour: front only\r\nCrew of 3\r\n");
    loadText(s, "N:\\TANK.VHN", 15);
    ASSERT_EQ(s.resultText, "");
    sc.press(key::down).press(key::end).press(key::ctrlLeft).press(key::ctrlLeft).press(key::ctrlLeft);
    sc.type("Driver. ");
    sc.press(key::ctrlEnd).press(key::ctrlHome).press(key::ctrlY).type("Armour: all faces").press(key::f10);
    editNotes();
    saveText(s, "N:\\TANK.VHN", 15);
    loadText(s, "N:\\TANK.VHN", 15);
    EXPECT_EQ(s.resultText, "");
    EXPECT_EQ(line(1), "Armour: all faces");
    EXPECT_EQ(line(2), "Driver. Crew of 3");
    // The padding went into the file and came back with it, because the loader does not trim
    // lines.
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(s.lineBuffer[static_cast<std::size_t>(i)].size(), 80u);
}

}  // namespace
}  // namespace pd
