// The design file reader: names, versions of the format, values and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "actions/file_prompts.h"
#include "files/design_file.h"
#include "files/design_text.h"
#include "files/file_fixture.h"
#include "files/state_compare.h"
#include "design/reset.h"
#include "console/scripted_console.h"

namespace pd::test {
namespace {

// A state with a design of its own, so that a load visibly replaces it.
DesignState userState() {
    // These values differ from what the tests' files hold, so a field the load misses still shows
    // the user's design. Row 22 says aircraft (2) here, for instance, while a file without that
    // row must come back as a ground craft (1).
    DesignState s = baseState();
    s.designName = fixedText("USER DESIGN", designNameWidth);
    s.designFileName = "C:\\KEEP\\USER.VHD";
    s.techLevel = 9;
    s.row(1).p1 = 40;
    s.row(22).p1 = 2;
    s.row(24).p1 = 3;
    s.sensorCatalogue.at(1).p1 = 1;
    s.weaponList.at(1).number = 2;
    s.faceArmour.at(3) = 7;
    s.designChanged = 1;
    s.lastKey = "2";
    return s;
}

// Prints what the loader reports, as the menu's progress screen does.
struct PrintedProgress : CalcProgress {
    // Puts the text on the scripted console, where the name test reads row 1 to learn whether the
    // reset was reached.
    void line(std::string_view text) override { printText(text); }
};

// One name and the single file on the drive. fileName stays empty where loads is false, because
// the state is then compared whole with the one before.
struct NameCase {
    std::string given;     // the name handed to the reader, on drive T:
    std::string hostFile;  // the file in the drive's directory
    // What readDesignFile returns. A name without a file is a plain false, not a DesignFileError.
    bool loads;
    std::string fileName;  // designFileName afterwards
};

class DesignFileNames : public ::testing::TestWithParam<NameCase> {};

// Each case has a fresh drive with only one file on it, so a load that succeeds can have opened no
// other.
TEST_P(DesignFileNames, LoadOnlyWhatTheNameNames) {
    const NameCase& c = GetParam();
    TempDrive drive;
    drive.write(c.hostFile, DesignText().head("LOADED").mandatorySections().bytes());
    ScriptedConsole sc;
    DesignState s = userState();
    const DesignState before = s;
    PrintedProgress progress;

    EXPECT_EQ(readDesignFile(s, drive.dos(c.given), progress), c.loads);
    if (c.loads) {
        EXPECT_EQ(s.designName, fixedText("LOADED", designNameWidth));
        EXPECT_EQ(s.designFileName, drive.dos(c.fileName));
        EXPECT_EQ(s.designChanged, 0);
        // The reset comes only after the file has been found, so this text marks a load that got
        // past the name.
        EXPECT_EQ(sc.rowTrimmed(1), "  Resetting arrays");
    } else {
        expectSameState(s, before);
        EXPECT_EQ(sc.rowTrimmed(1), "") << "no reset without a file";
    }
}

// A name without ".VHD" gets it appended, so DESIGN opens DESIGN.VHD. One that holds ".VHD"
// anywhere stays as given, as OLD.VHD.BAK does. The host's own spelling may differ in case:
// TANK.VHD finds tank.vhd.
INSTANTIATE_TEST_SUITE_P(
    Table, DesignFileNames,
    ::testing::Values(NameCase{"DESIGN", "DESIGN.VHD", true, "DESIGN.VHD"},
                      // Lower case is no ".VHD": the reader looks for design.vhd.VHD.
                      NameCase{"design.vhd", "design.vhd", false, ""},
                      NameCase{"TANK.VHD", "tank.vhd", true, "TANK.VHD"},
                      NameCase{"OLD.VHD.BAK", "OLD.VHD.BAK", true, "OLD.VHD.BAK"},
                      NameCase{"MISSING", "OTHER.VHD", false, ""}));

// The three calls share one state. The first two must leave it alone, so the comparisons with
// before hold until the last call loads.
TEST(DesignFileChooser, NoNameAsksTheChooserAndAnEmptyChoiceChangesNothing) {
    TempDrive drive;
    drive.write("PICKED.VHD", DesignText().head("PICKED").mandatorySections().bytes());
    ScriptedConsole sc;
    DesignState s = userState();
    const DesignState before = s;

    EXPECT_FALSE(readDesignFile(s, "")) << "the default chooser chooses nothing";
    expectSameState(s, before);

    std::vector<std::string> asked;
    std::string answer;
    // Captures by reference, so the test can change answer between two calls and see the arguments
    // of the latest one in asked.
    const DesignFileChooser chooser = [&](const std::string& title, const std::string& directory,
                                          const std::string& extension, const std::string& confirm) {
        asked = {title, directory, extension, confirm};
        return answer;
    };
    // An empty answer means that the user chose nothing. It ends like a missing file: false, and
    // the design is kept.
    EXPECT_FALSE(readDesignFile(s, "", chooser));
    expectSameState(s, before);
    EXPECT_EQ(asked, (std::vector<std::string>{"Select load file", "A:\\", "VHD", "N"}));

    answer = drive.dos("PICKED.VHD");
    EXPECT_TRUE(readDesignFile(s, "", chooser));
    EXPECT_EQ(s.designName, fixedText("PICKED", designNameWidth));
    // The chooser's answer becomes the file name as it stands, with drive and extension.
    EXPECT_EQ(s.designFileName, answer);
}

// Reads `text` as T:\TEST.VHD into the user's state and returns the state as
// the reader handed it to the calculation.
DesignState loadText(const std::string& text, DesignState* after = nullptr) {
    TempDrive drive;
    drive.write("TEST.VHD", text);
    ScriptedConsole sc;
    DesignState s = userState();
    // The calculation that ends a load may change fields that were just read, so the values are
    // taken from the copy made at its start.
    CapturingProgress progress;
    // EXPECT rather than ASSERT, since a googletest ASSERT can't be used in a function that
    // returns a value.
    EXPECT_TRUE(readDesignFile(s, drive.dos("TEST.VHD"), progress));
    EXPECT_EQ(progress.starts, 1) << "the reader recalculates once";
    EXPECT_EQ(s.designChanged, 0);
    if (after) *after = s;
    return progress.beforeCalculation;
}

// With a count of 21 a row has nine values: name, code, p1 to p3 and four columns, so index 5 is
// kl here, where a five-parameter row has p4. What such a row leaves out comes from the blank
// design.
TEST(DesignFileVersions, Count21RowsHoldThreeParametersAndTheRestIsTheBlankDesign) {
    DesignText t;
    t.head().table(21, 3, [](int r, Values& v) {
        v[0] = "ITEM " + std::to_string(r);
        v[2] = " " + std::to_string(r) + ".5 ";  // p1
        v[4] = " 3 ";                            // p3
        v[5] = " 0.25 ";                         // kl
    });
    // A marker behind the table. If the reader took eleven values a row instead of nine, it would
    // be 42 values too far on after 21 rows and miss this 2.
    t.numbers(77, [](int r, Values& v) {
        if (r == 1) v[0] = " 2 ";
    });
    t.numbers(33).weapons(15).numbers(8).numbers(4).numbers(10);
    // The reference for all that the file doesn't give: the same starting state as in loadText,
    // put through the reset alone.
    DesignState blank = userState();
    resetDesign(blank);

    DesignState s = loadText(t.bytes());
    for (int r = 1; r <= 21; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(s.row(r).name, fixedText("ITEM " + std::to_string(r), componentNameWidth));
        EXPECT_EQ(s.row(r).p1, r + 0.5f);
        EXPECT_EQ(s.row(r).p3, 3.0f);
        // The file has no p4 and p5 for these rows, so they must equal the blank design's, not the
        // kl and the column that follow p3.
        EXPECT_EQ(s.row(r).p4, blank.row(r).p4);
        EXPECT_EQ(s.row(r).p5, blank.row(r).p5);
        EXPECT_EQ(s.row(r).kl, 0.25f);
    }
    for (int r = 22; r <= 37; ++r) {
        // A ground craft has no aircraft rows: 23 to 33 are cleared to row 0.
        const Component& expected = r >= 23 && r <= 33 ? blank.row(0) : blank.row(r);
        EXPECT_TRUE(s.row(r).sameValues(expected)) << "row " << r;
    }
    EXPECT_EQ(s.row(22).p1, 1.0f) << "an older file is a ground craft";
    EXPECT_EQ(blank.row(32).p1, 1.0f) << "the blank design's rotor, which the clearing removes";
    EXPECT_EQ(s.sensorCatalogue.at(1).p1, 2.0f) << "the sections after the table line up";
}

// From 22 rows on a row has eleven values, p4 at index 5 and p5 at index 6. Row 22 is then in the
// file itself and decides the craft kind.
TEST(DesignFileVersions, Count22RowsHoldFiveParameters) {
    DesignText t;
    t.head().table(22, 5, [](int r, Values& v) {
        v[5] = " " + std::to_string(r) + " ";  // p4
        v[6] = "-" + std::to_string(r) + " ";  // p5
        v[10] = " 1.5 ";                       // mw
        if (r == 22) v[2] = " 2 ";              // an aircraft
    });
    // A value in the last of the 33 rows, which is found only if the sections before it were read
    // at their full length.
    t.numbers(77).numbers(33, [](int r, Values& v) {
        if (r == 33) v[0] = " 4 ";
    });
    t.weapons(15).numbers(8).numbers(4).numbers(10);
    DesignState blank = userState();
    resetDesign(blank);

    DesignState s = loadText(t.bytes());
    for (int r = 1; r <= 22; ++r) {
        EXPECT_EQ(s.row(r).p4, static_cast<float>(r));
        EXPECT_EQ(s.row(r).p5, -static_cast<float>(r));
        EXPECT_EQ(s.row(r).mw, 1.5f);
    }
    // The file says aircraft, so rows 23 to 33 aren't cleared to row 0 as they are for a ground
    // craft. They keep the blank design's values, the rotor in row 32 among them.
    for (int r = 23; r <= 37; ++r) EXPECT_TRUE(s.row(r).sameValues(blank.row(r))) << "row " << r;
    EXPECT_EQ(s.communicatorCatalogue.at(33).p1, 4.0f);
}

TEST(DesignFileVersions, AGroundCraftTakesTheCrewOfRow33AndLosesTheAircraftRows) {
    // Builds the same file for either craft kind, so that a difference between the two loads comes
    // from row 22 alone.
    auto crewRows = [](const std::string& kind) {
        DesignText t;
        t.head().mandatorySections([&](int r, Values& v) {
            if (r == 22) v[2] = kind;
            // A value other than zero, so that the clearing shows for the ground craft and its
            // absence for the aircraft.
            if (r >= 23 && r <= 32) v[2] = " 5 ";
            // Replaces all eleven values of the row by eleven others. A different number would
            // shift every line after it. The 6 is at index 7, which is kl.
            if (r == 33) v = {"CREW", " ", " 1 ", " 2 ", " 3 ", " 4 ", " 5 ", " 6 ", " 7 ", " 8 ", " 9 "};
        });
        return t.bytes();
    };
    DesignState blank = userState();
    resetDesign(blank);

    DesignState ground = loadText(crewRows(" 1 "));
    // The crew must be copied out of row 33 before the row is cleared. In the other order the
    // ground craft would lose the figures 1 to 5.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(ground.craftCrew.at(i).at(2), static_cast<float>(i));
    for (int r = 23; r <= 33; ++r) EXPECT_TRUE(ground.row(r).sameValues(blank.row(0))) << "row " << r;

    DesignState aircraft = loadText(crewRows(" 2 "));
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(aircraft.craftCrew.at(i).at(2), static_cast<float>(i));
    EXPECT_EQ(aircraft.row(24).p1, 5.0f);
    EXPECT_EQ(aircraft.row(33).name, fixedText("CREW", componentNameWidth));
    EXPECT_EQ(aircraft.row(33).kl, 6.0f);
}

// The three files grow by one section each. Where a file ends early, the sections it lacks must
// equal the blank design and the load must still succeed.
TEST(DesignFileVersions, OlderFilesEndAfterTheDefencesOrTheCustomFeatures) {
    DesignState blank = userState();
    resetDesign(blank);
    DesignText defencesOnly;
    defencesOnly.head().mandatorySections();
    DesignState s = loadText(defencesOnly.bytes());
    // Starts at 1, as rows of the file are counted from 1 and entry 0 is never filled from it.
    for (std::size_t r = 1; r < s.customFeatureCatalogue.size(); ++r)
        EXPECT_TRUE(s.customFeatureCatalogue[r].sameValues(blank.customFeatureCatalogue[r]));
    EXPECT_EQ(s.faceArmour, blank.faceArmour);

    DesignText withFeatures = defencesOnly;
    // Unlike a name in the design table, this one is read as a whole line and keeps its leading
    // blanks. Index 2 is p1, 6 is p5 and 10 is mw.
    withFeatures.customFeatures(10, [](int r, Values& v) {
        v[0] = "  SPOTLIGHT, \"TWIN\"";
        v[1] = "X";
        v[2] = " " + std::to_string(r) + " ";
        v[6] = " .5 ";
        v[10] = " 2 ";
    });
    s = loadText(withFeatures.bytes());
    for (int r = 1; r <= 10; ++r) {
        const Component& c = s.customFeatureCatalogue.at(r);
        EXPECT_EQ(c.name, fixedText("  SPOTLIGHT, \"TWIN\"", componentNameWidth)) << "a line keeps its blanks";
        EXPECT_EQ(c.code, "X");
        EXPECT_EQ(c.p1, static_cast<float>(r));
        EXPECT_EQ(c.p5, 0.5f);
        EXPECT_EQ(c.mw, 2.0f);
    }
    EXPECT_EQ(s.faceArmour, blank.faceArmour);

    DesignText withFaces = withFeatures;
    // The six face values follow the last custom feature directly, without a count line before
    // them.
    withFaces.faces({" 1 ", " 2 ", " 3 ", " 4 ", " 5 ", " 6 "});
    s = loadText(withFaces.bytes());
    for (int f = 1; f <= 6; ++f) EXPECT_EQ(s.faceArmour.at(f), static_cast<float>(f));
}

// An exponent may be written with E or D, so 2.5D-02 is 0.025. A value too small for a single,
// such as 1E-50, becomes 0, whereas one too large is refused, as BIGNUM.VHD shows below.
TEST(DesignFileValues, NumbersInEveryFormTheFormatAllows) {
    struct Case {
        std::string text;
        float value;
    };
    const std::vector<Case> cases = {
        {" 15 ", 15},       {"-2.5 ", -2.5f},     {".5", 0.5f},         {"  -.25  ", -0.25f},
        {"1.5E+03", 1500},  {" 2.5D-02 ", 0.025f}, {"1E7", 1e7f},        {"+7", 7},
        {"3.4E+38", 3.4e38f}, {"1E-50", 0.0f},    {"\t12\t", 12},       {"0", 0}};
    // Each text gets a file of its own, so one that fails can't disturb the reading of the next.
    for (const Case& c : cases) {
        DesignText t;
        t.head().mandatorySections().customFeatures(10, [&](int r, Values& v) {
            if (r == 1) v[3] = c.text;  // p2 of custom feature 1
        });
        DesignState s = loadText(t.bytes());
        EXPECT_EQ(s.customFeatureCatalogue.at(1).p2, c.value) << c.text;
    }
}

// A number is read up to its line end: LF alone, CR LF, or a CR or nothing
// at the end of the file. Anything else on its line (a second CR, a NUL,
// more digits than a single keeps) is read as the line holds it.
TEST(DesignFileValues, ANumberEndsWhereItsLineEnds) {
    // Two places vary: a value in the middle of the file, which has a line end after it, and the
    // last value, which may have none.
    struct Case {
        const char* what;
        std::string p2;      // p2 of custom feature 1, without its CR LF
        std::string face6;   // the last value of the file, with what ends it
        bool lfOnly;         // every line ends with LF alone
        float value;         // p2 as read; NaN: the file is refused
        std::string found;   // the message's "found" when refused
    };
    // NaN can mark the refused cases because the reader accepts no NaN as a value. It compares
    // unequal even to itself, so the loop has to ask isnan.
    const float refused = std::nanf("");
    // In the message the leading blanks are gone, trailing ones stay and a control character shows
    // as a question mark: " 7" with a second CR is found as "7?". Zeros have rows of their own so
    // that the same endings are tried on them.
    const std::vector<Case> cases = {
        {"CR LF", " 2.5 ", " 6 \r\n", false, 2.5f, ""},
        {"LF alone", " 2.5 ", " 6 \n", true, 2.5f, ""},
        {"no end to the last line", "-7", " 6 ", false, -7, ""},
        {"a CR ends the last line", "7", " 6\r", false, 7, ""},
        {"blanks and tabs up to the CR", "\t8 \t ", " 6 ", false, 8, ""},
        {"sixteen digits", "1234567890123456", " 6 ", false, 1234567890123456.0f, ""},
        {"an exponent", " 1.5E+03 ", " 6 ", false, 1500, ""},
        {"a second CR", " 7\r", " 6 ", false, refused, "\"7?\""},
        {"a NUL after the digits", std::string(" 7\0", 3), " 6 ", false, refused, "\"7?\""},
        {"a blank between digits", " 7 5 ", " 6 ", false, refused, "\"7 5 \""},
        {"a zero as the writer puts it", " 0 ", " 6 \r\n", false, 0, ""},
        {"a zero with LF alone", " 0 ", " 6 \n", true, 0, ""},
        {"a zero without its blanks", "0", " 6 ", false, 0, ""},
        {"a zero and a second CR", " 0 \r", " 6 ", false, refused, "\"0 ?\""},
        {"a zero and more on its line", " 0 5", " 6 ", false, refused, "\"0 5\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DesignText t;
        t.head().mandatorySections().customFeatures(10, [&](int r, Values& v) {
            if (r == 1) v[3] = c.p2;
        });
        t.faces({" 1 ", " 2 ", " 3 ", " 4 ", " 5 ", "LAST"});
        std::string text = t.bytes();
        // LAST and its CR LF are the final six characters. Cutting them off lets face6 bring its
        // own line end, or none, which bytes() can't write.
        text.replace(text.size() - std::string("LAST\r\n").size(), std::string::npos, c.face6);
        // Takes out the CR of each pair only. The search goes on from the same position, which now
        // holds the LF.
        if (c.lfOnly)
            for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
                text.erase(at, 1);
        if (!std::isnan(c.value)) {
            const DesignState s = loadText(text);
            EXPECT_EQ(s.customFeatureCatalogue.at(1).p2, c.value);
            // Shows that the end of the last line was understood too, and that the value under
            // test didn't shift those after it.
            EXPECT_EQ(s.faceArmour.at(6), 6.0f);
            continue;
        }
        TempDrive drive;
        drive.write("TEST.VHD", text);
        ScriptedConsole sc;
        DesignState s = userState();
        // Caught by hand instead of with EXPECT_THROW, because the fields of the error are
        // compared as well.
        try {
            readDesignFile(s, drive.dos("TEST.VHD"));
            ADD_FAILURE() << "read without an error";
        } catch (const DesignFileError& e) {
            EXPECT_EQ(e.expected, "a number for custom feature 1 p2");
            EXPECT_EQ(e.found, c.found);
        }
    }
}

// Leading blanks and tabs go, but commas and quotes are part of the text. A NUL becomes a blank
// only after that trimming: two blanks, a NUL and " after a NUL" give a name that begins with two
// blanks, the former NUL and the one behind it.
TEST(DesignFileValues, ItemsAreTakenWholeWithoutTheirLeadingBlanks) {
    struct Case {
        std::string line;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"Tank, \"Mk 2\"", "Tank, \"Mk 2\""},
        {"   Leading blanks", "Leading blanks"},
        {"A name longer than thirty characters", "A name longer than thirty char"},
        {std::string(30, '\0'), std::string(30, ' ')},
        {std::string("AB\0CD", 5), "AB CD"},
        {"", ""},
        {" \t \t", ""},
        {"\t\tTabs first", "Tabs first"},
        {std::string("  \0 after a NUL", 16), std::string("  after a NUL")},
    };
    for (const Case& c : cases) {
        DesignText t;
        // The name and code of a table row follow the same rule as the design name: " AF, swept"
        // loses its blank and isn't split at the comma.
        t.head(c.line).mandatorySections([](int r, Values& v) {
            if (r == 2) v[0] = " AF, swept";
            if (r == 3) v[1] = "  C";
        });
        DesignState s = loadText(t.bytes());
        EXPECT_EQ(s.designName, fixedText(c.name, designNameWidth)) << c.line;
        EXPECT_EQ(s.row(2).name, fixedText("AF, swept", componentNameWidth));
        EXPECT_EQ(s.row(3).code, "C");
    }
}

TEST(DesignFileValues, CountsAboveTheArraysAreCutAndNeverWriteBeyondThem) {
    // 40 design-table rows of which only 37 fit: the three surplus rows are
    // read as the values that follow, so the file does not load correctly,
    // but nothing beyond the arrays is touched.
    DesignText t;
    // After row 37 the reader expects the count of the sensor section and meets the name "ROW 38",
    // which is no count. That is what makes the load fail.
    t.head().table(40, 5).numbers(77).numbers(33).weapons(15).numbers(8).numbers(4).numbers(10);
    TempDrive drive;
    drive.write("TEST.VHD", t.bytes());
    ScriptedConsole sc;
    DesignState s = userState();
    const DesignState before = s;
    EXPECT_THROW(readDesignFile(s, drive.dos("TEST.VHD")), DesignFileError);
    // The error comes after 37 rows have been read, so this also shows that a half-read file
    // leaves nothing behind in the user's design.
    expectSameState(s, before);
}

struct DamagedCase {
    std::string file;
    std::string message;  // after "T:\<file> "
};

class DamagedDesignFiles : public ::testing::TestWithParam<DamagedCase> {};

// The message is compared as a whole, with path, line, expected value and found text, so a change
// of wording or of line counting shows here.
TEST_P(DamagedDesignFiles, OneMessageAndTheDesignStaysAsItWas) {
    const DamagedCase& c = GetParam();
    TempDrive drive;
    // Works on a copy under the same name, so the path in the message is the one on the temporary
    // drive.
    std::filesystem::copy_file(std::filesystem::path(PD_SOURCE_DIR) / "tests/data/damaged" / c.file,
                               drive.path(c.file));
    ScriptedConsole sc;
    DesignState s = userState();
    const DesignState before = s;
    CapturingProgress progress;
    try {
        readDesignFile(s, drive.dos(c.file), progress);
        ADD_FAILURE() << c.file << " was read without an error";
    } catch (const DesignFileError& e) {
        EXPECT_EQ(std::string(e.what()), drive.dos(c.file) + " " + c.message);
        EXPECT_EQ(e.fileName, drive.dos(c.file));
    }
    expectSameState(s, before);
    // The damage must be noticed before the calculation starts, as it would otherwise run on a
    // partly read design.
    EXPECT_EQ(progress.starts, 0) << "nothing is calculated";
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, DamagedDesignFiles,
    ::testing::Values(
        DamagedCase{"EMPTY.VHD", "line 1: expected a text for the design name, found the end of the file"},
        DamagedCase{"NAMEONLY.VHD",
                    "line 2: expected a whole number from -32768 to 32767 for the tech level, found the end of the file"},
        DamagedCase{"TLTEXT.VHD", "line 2: expected a whole number from -32768 to 32767 for the tech level, found \"abc\""},
        DamagedCase{"TLHUGE.VHD",
                    "line 2: expected a whole number from -32768 to 32767 for the tech level, found \"99999 \""},
        DamagedCase{"COUNTTEXT.VHD",
                    "line 6: expected a count from 0 to 10000 for the design-table section, found \"thirty-seven\""},
        DamagedCase{"CUTTABLE.VHD", "line 54: expected a number for design-table row 5 p2, found the end of the file"},
        DamagedCase{"TEXTNUM.VHD", "line 36: expected a number for design-table row 3 kl, found \"abc\""},
        DamagedCase{"NEGCOUNT.VHD", "line 414: expected a count from 0 to 10000 for the sensor section, found \"-3 \""},
        DamagedCase{"HUGECOUNT.VHD",
                    "line 526: expected a count from 0 to 10000 for the weapon section, found \"100000 \""},
        DamagedCase{"CUTWEAPON.VHD", "line 548: expected a number for weapon 2 kl, found the end of the file"},
        DamagedCase{"CUTCUSTOM.VHD",
                    "line 871: expected a text line for custom feature 4 name, found the end of the file"},
        DamagedCase{"CUTFACES.VHD", "line 951: expected a number for face armour 4, found the end of the file"},
        DamagedCase{"BIGNUM.VHD", "line 3: expected a number for the hull capacity, found \"1E999 \""},
        DamagedCase{"TRAILING.VHD", "line 9: expected a number for design-table row 1 p1, found \"12abc \""},
        DamagedCase{"NANVALUE.VHD", "line 3: expected a number for the hull capacity, found \"NaN\""},
        DamagedCase{"INFVALUE.VHD", "line 16: expected a number for design-table row 1 cost, found \"-Inf \""},
        DamagedCase{"NANCOUNT.VHD", "line 414: expected a count from 0 to 10000 for the sensor section, found \"NaN\""},
        DamagedCase{"MIXED.VHD", "line 16: expected a number for design-table row 1 cost, found \"ROW 2               \""}));

// Without this, an error in the part that the damaged files share could pass for the damage each
// of them is meant to show.
TEST(DamagedDesignFiles, TheFileTheCorpusWasMadeFromLoads) {
    TempDrive drive;
    std::filesystem::copy_file(std::filesystem::path(PD_SOURCE_DIR) / "tests/data/damaged/BASE.VHD",
                               drive.path("BASE.VHD"));
    ScriptedConsole sc;
    DesignState s = userState();
    EXPECT_TRUE(readDesignFile(s, drive.dos("BASE.VHD")));
    EXPECT_EQ(s.designName, fixedText("DAMAGED TEST DESIGN", designNameWidth));
}

// Three ways to have no readable file, with different results: a locked file and a path above the
// drive throw, while a directory counts as no file and gives false.
TEST(DamagedDesignFiles, AnUnreadableFileIsOneErrorToo) {
    TempDrive drive;
    std::filesystem::create_directory(drive.path("DIR.VHD"));
    drive.write("LOCKED.VHD", DesignText().head().mandatorySections().bytes());
    std::filesystem::permissions(drive.path("LOCKED.VHD"), std::filesystem::perms::none);
    ScriptedConsole sc;
    DesignState s = userState();
    const DesignState before = s;
    // The file isn't empty, so any bytes at all mean that the permissions don't hold for this user
    // and the refusal can't be tested.
    bool readable = TempDrive::readHostFile(drive.path("LOCKED.VHD")).size() > 0;  // root reads anything
    if (!readable) {
        EXPECT_THROW(readDesignFile(s, drive.dos("LOCKED.VHD")), DesignFileError);
        expectSameState(s, before);
    }
    EXPECT_FALSE(readDesignFile(s, drive.dos("DIR.VHD"))) << "a directory is no design file";
    expectSameState(s, before);
    EXPECT_THROW(readDesignFile(s, drive.dos("..\\..\\ABOVE.VHD")), DesignFileError) << "a path above the drive";
    expectSameState(s, before);
}

TEST(DesignFileErrorScreen, TheMessageWaitsOnThePromptRow) {
    ScriptedConsole sc;
    // The key has to be queued beforehand, because the call below waits for one before it returns.
    sc.press("x");
    // The long path makes the message wider than one row, so that the wrapping is exercised.
    DesignFileError e("A:\\DESIGNS\\A VERY LONG DIRECTORY NAME\\TANK.VHD", 12, "a number for the tech level",
                      "\"abc\"");
    showDesignFileError(e);
    // Wrapped at a blank into row 24: the rows joined by one blank are the message.
    std::string shown = sc.rowTrimmed(23) + " " + sc.rowTrimmed(24);
    EXPECT_EQ(shown, std::string(e.what()) + "  Press a key") << sc.rowTrimmed(23) << "\n" << sc.rowTrimmed(24);
    EXPECT_TRUE(sc.script.empty()) << "one key ends it";
}

}  // namespace
}  // namespace pd::test
