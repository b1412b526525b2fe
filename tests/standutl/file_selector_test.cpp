#include "standutl/file_selector.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "files/description.h"
#include "files/design_file.h"
#include "platform/dosfs.h"
#include "platform/temp_drive.h"
#include "standutl/choice_screen.h"
#include "console/scripted_console.h"

namespace pd {
namespace {

using test::coloured;
using test::putBytes;
using test::rowBlank;
namespace fs = std::filesystem;

// Keys of the page's list, which starts with "PAGE ON" highlighted.
const std::vector<std::string> enterNewFilename = {key::home, "E", key::enter};
const std::vector<std::string> openOptions = {key::home, "O", key::enter};

// Drive A: and drive C: (holding DESIGNS) are temporary directories; every
// other drive is not ready.
struct FileSelectorTest : ::testing::Test {
    ScriptedConsole sc;
    DesignState s;
    test::TempDir a;
    test::TempDir c;
    std::string confirm = "N";

    void SetUp() override {
        configureDrives();
        for (char letter = 'A'; letter <= 'Z'; ++letter) setDrive(letter, std::nullopt);
        setDrive('A', a.str());
        setDrive('C', c.str());
        fs::create_directory(c / "DESIGNS");
    }
    void TearDown() override {
        configureDrives();
    }

    void keys(std::initializer_list<std::string> list) {
        for (const std::string& k : list) sc.press(k);
    }
    void keys(const std::vector<std::string>& list) {
        for (const std::string& k : list) sc.press(k);
    }
    // Runs the selector with the fallback A:\, which must use up the script.
    std::string select(const std::string& extension = "VHD") {
        std::string path = selectFile(s, "Select load file", "A:\\", extension, confirm, fileDescriptionOf);
        EXPECT_TRUE(sc.script.empty()) << "keys left over";
        return path;
    }
    // Runs the selector until it waits for a key beyond the script, so that
    // the screen shows what the user sees at that point.
    void selectUntilWaiting(const std::string& title = "Select load file") {
        EXPECT_THROW(selectFile(s, title, "A:\\", "VHD", confirm, fileDescriptionOf), ScriptExhausted);
    }
    // The names D01.VHD, D02.VHD, ... of makeFiles.
    static std::string numbered(int i) {
        char name[16];
        std::snprintf(name, sizeof name, "D%02d.VHD", i);
        return name;
    }
    void makeFiles(const test::TempDir& dir, int count) {
        for (int i = 1; i <= count; ++i) putBytes(dir / numbered(i), "x\r\n");
    }
    // The file name on the page row, as the name column shows it.
    std::string nameOnRow(int row) const {
        std::string text = sc.rowText(row).substr(5, 15);
        return text.substr(0, text.find(' '));
    }
};

TEST_F(FileSelectorTest, AsksForTheDriveWithTheDirectoryDrivePreselected) {
    selectUntilWaiting();
    // With no standard directory the fallback becomes it.
    EXPECT_EQ(s.standardDirectory, "A:\\");
    EXPECT_EQ(sc.rowText(3).substr(31, 16), "Select load file");
    EXPECT_TRUE(coloured(3, 32, 47, 2, 0));
    EXPECT_EQ(sc.rowTrimmed(20), "Select disk drive");
    EXPECT_TRUE(coloured(20, 1, 17, 7, 0));
    EXPECT_EQ(sc.rowTrimmed(23), "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z");
    EXPECT_TRUE(coloured(23, 1, 1, 0, 7));

    struct Case {
        std::string standard;
        int highlightedColumn;
    };
    for (const Case& k : {Case{"C:\\DESIGNS\\", 5}, Case{"c:\\designs", 5}, Case{"\\DESIGNS\\", 1},
                          Case{"z:\\", 51}}) {
        s.standardDirectory = k.standard;
        selectUntilWaiting();
        EXPECT_TRUE(coloured(23, k.highlightedColumn, k.highlightedColumn, 0, 7)) << k.standard;
        EXPECT_EQ(s.standardDirectory, k.standard);
    }

    // Q ends the program: drive Q cannot be chosen.
    sc.type("q");
    EXPECT_THROW(selectFile(s, "Select load file", "A:\\", "VHD", confirm, fileDescriptionOf), ProgramEnd);
}

TEST_F(FileSelectorTest, ChoosingAnotherDriveGoesToItsRoot) {
    putBytes(c / "DESIGNS/TANK.VHD", "x\r\n");
    putBytes(c / "ROOT.VHD", "x\r\n");

    // The drive of the directory keeps the directory.
    s.standardDirectory = "C:\\DESIGNS\\";
    keys({key::enter, "1", key::enter});
    EXPECT_EQ(select(), "C:\\DESIGNS\\TANK.VHD");

    // A directory kept in lower case keeps it as well.
    s.standardDirectory = "c:\\designs";
    keys({key::enter, "1", key::enter});
    EXPECT_EQ(select(), "c:\\designs\\TANK.VHD");
    EXPECT_EQ(s.standardDirectory, "c:\\designs\\");

    // Another drive: its root.
    s.standardDirectory = "A:\\";
    keys({"C", key::enter, "1", key::enter});
    EXPECT_EQ(select(), "C:\\ROOT.VHD");
    EXPECT_EQ(s.standardDirectory, "C:\\");

    // A drive that is not mapped lists nothing; only the commands are offered,
    // "ENTER NEW FILENAME" first.
    s.standardDirectory = "C:\\DESIGNS\\";
    keys({"D", key::enter});
    selectUntilWaiting();
    EXPECT_EQ(sc.rowText(22).substr(0, 16), "Total files:  0 ");
    EXPECT_EQ(sc.rowText(22).substr(59, 4), "D:\\ ");
    EXPECT_EQ(sc.rowTrimmed(4), " ENTER NEW FILENAME");
    EXPECT_TRUE(coloured(4, 2, 19, 0, 2));
    EXPECT_EQ(sc.rowTrimmed(5), " OPTIONS");
    EXPECT_EQ(sc.rowTrimmed(6), " PAGE ON");
    EXPECT_TRUE(rowBlank(7));
}

TEST_F(FileSelectorTest, PageShowsNumbersNamesAndDescriptionsInTheirColours) {
    putBytes(a / "TANK.VHD", "x\r\n");
    putBytes(a / "apc.vhd", "x\r\n");
    putBytes(a / "SCOUT.VHD", "x\r\n");
    putBytes(a / "NEWONE.VHD", "x\r\n");
    putBytes(a / "LONG_HOST_FILE_NAME.VHD", "x\r\n");
    putBytes(a / "OTHER.VHP", "x\r\n");
    const std::string longDescription(70, 'd');
    putBytes(a / "DESCRIPT.ION", "TANK.VHD Heavy tank\r\nAPC.VHD NEW\r\nSCOUT.VHD NO FILE\r\nNEWONE.VHD NEW  \r\n"
                                 "LONG_HOST_FILE_NAME.VHD " + longDescription + "\r\n");
    keys({key::enter});
    selectUntilWaiting();

    EXPECT_EQ(sc.rowText(1).substr(31, 16), "Select load file");
    EXPECT_TRUE(coloured(1, 32, 47, 2, 0));
    EXPECT_EQ(sc.rowTrimmed(3), "Num  File           Description (if any)");
    EXPECT_TRUE(coloured(3, 1, 40, 3, 0));
    // Sorted by name; "NEW" and "NO FILE" are no descriptions.
    EXPECT_EQ(sc.rowTrimmed(4), "  1  APC.VHD");
    EXPECT_EQ(sc.rowText(5), "  2  LONG_HOST_FILE_" + longDescription.substr(0, 60));
    EXPECT_EQ(sc.rowTrimmed(6), "  3  NEWONE.VHD     NEW");
    EXPECT_EQ(sc.rowTrimmed(7), "  4  SCOUT.VHD");
    EXPECT_EQ(sc.rowTrimmed(8), "  5  TANK.VHD       Heavy tank");
    for (int r = 4; r <= 8; ++r) {
        EXPECT_TRUE(coloured(r, 1, 1, 2, 0)) << r;
        EXPECT_TRUE(coloured(r, 4, 5, 2, 0)) << r;
        EXPECT_TRUE(coloured(r, 6, 80, 7, 0)) << r;
        // The list draws the numbers over the number column, green on black.
        EXPECT_TRUE(coloured(r, 2, 3, 2, 0)) << r;
    }
    EXPECT_EQ(sc.rowTrimmed(9), " ENTER NEW FILENAME");
    EXPECT_EQ(sc.rowTrimmed(10), " OPTIONS");
    EXPECT_EQ(sc.rowTrimmed(11), " PAGE ON");
    EXPECT_TRUE(coloured(11, 2, 8, 0, 2));
    EXPECT_EQ(sc.rowText(22).substr(0, 17), "Total files:  5  ");
    EXPECT_TRUE(coloured(22, 1, 13, 7, 0));
    EXPECT_TRUE(coloured(22, 14, 16, 3, 0));
    EXPECT_EQ(sc.rowText(22).substr(59), "A:\\" + std::string(18, ' '));
    EXPECT_TRUE(coloured(22, 60, 62, 3, 0));
}

TEST_F(FileSelectorTest, PagesOfFourteenEntriesFollowEachOther) {
    makeFiles(a, 30);
    struct Case {
        std::vector<std::string> keys;
        int firstShown;
        int rowsShown;
    };
    const Case cases[] = {
        {{}, 1, 14},
        {{key::enter}, 15, 14},
        {{key::enter, key::enter}, 29, 2},
        {{key::enter, key::enter, key::enter}, 1, 14},  // after the last page the first
        {{key::pgDn, key::pgDn}, 29, 2},
        {{key::pgUp}, 29, 2},                           // before the first page the last
        {{key::enter, key::pgUp}, 1, 14},
        {{key::home, "E", key::enter, key::enter}, 15, 14},  // no name typed: the next page
        {{key::enter, key::enter, "9", key::enter}, 1, 14},  // a number beyond the list: no name
    };
    for (const Case& k : cases) {
        keys({key::enter});
        keys(k.keys);
        selectUntilWaiting();
        for (int i = 0; i < k.rowsShown; ++i)
            EXPECT_EQ(nameOnRow(4 + i), numbered(k.firstShown + i)) << "page from " << k.firstShown;
        EXPECT_EQ(sc.rowTrimmed(4 + k.rowsShown), " ENTER NEW FILENAME") << "page from " << k.firstShown;
        EXPECT_EQ(sc.rowTrimmed(6 + k.rowsShown), " PAGE ON");
        // The list's number text (a blank and the digits, from column 2)
        // covers the number column.
        EXPECT_EQ(sc.rowText(4).substr(0, 5), "  " + std::to_string(k.firstShown) + (k.firstShown < 10 ? "  " : " "));
        EXPECT_EQ(sc.rowTrimmed(22).substr(0, 16), "Total files:  30");
    }
}

TEST_F(FileSelectorTest, NumbersAndTypedNames) {
    makeFiles(a, 30);
    struct Case {
        std::vector<std::string> keys;
        std::string path;
    };
    const Case cases[] = {
        {{"3", key::enter}, "A:\\D03.VHD"},
        {{key::home, key::down, key::enter}, "A:\\D02.VHD"},
        {{key::enter, key::home, key::down, key::down, key::enter}, "A:\\D17.VHD"},  // the numbers of the second page
        {{key::home, "E", key::enter, "2", "5", key::enter}, "A:\\D25.VHD"},  // any entry by its number
        {{key::home, "E", key::enter, "4", ".", "5", key::enter}, "A:\\D04.VHD"},  // rounded to even
        {{key::home, "E", key::enter, "5", ".", "5", key::enter}, "A:\\D06.VHD"},
        {{key::home, "E", key::enter, "7", "x", key::enter}, "A:\\D07.VHD"},
        {{key::home, "E", key::enter, "T", "a", "n", "K", key::enter}, "A:\\tank.vhd"},
        {{key::home, "E", key::enter, "D", "0", "1", key::enter}, "A:\\D01.VHD"},
        {{key::home, "E", key::enter, "d", "0", "1", "x", key::enter}, "A:\\d01x.vhd"},
        // A name typed with its extension, in any case, does not get it twice.
        {{key::home, "E", key::enter, "t", "a", "n", "k", ".", "v", "h", "d", key::enter}, "A:\\tank.vhd"},
        {{key::home, "E", key::enter, "t", "a", "n", "k", ".", "V", "h", "D", key::enter}, "A:\\tank.vhd"},
        {{key::home, "E", key::enter, "t", ".", "v", "h", "n", key::enter}, "A:\\t.vhn.vhd"},
        // A whole DOS name fits the field, its extension included.
        {{key::home, "E", key::enter, "r", "a", "n", "g", "e", "r", ".", "v", "h", "d", key::enter},
         "A:\\ranger.vhd"},
        {{key::home, "E", key::enter, "r", "a", "n", "g", "e", "r", "s", "x", ".", "v", "h", "d", key::enter},
         "A:\\rangersx.vhd"},
        // A typed name that is listed is the listed file.
        {{key::home, "E", key::enter, "d", "0", "7", ".", "v", "h", "d", key::enter}, "A:\\D07.VHD"},
        // Control keys are never part of a name; Esc abandons it.
        {{key::home, "E", key::enter, "a", std::string(1, '\x01'), "b", key::enter}, "A:\\ab.vhd"},
        {{key::home, "E", key::enter, "a", key::escape, key::home, "E", key::enter, "2", key::enter},
         "A:\\D02.VHD"},
    };
    for (const Case& k : cases) {
        s.standardDirectory.clear();
        keys({key::enter});
        keys(k.keys);
        EXPECT_EQ(select(), k.path);
        EXPECT_EQ(s.standardDirectory, "A:\\");
    }
    // The typed name gets the caller's extension in lower case.
    keys({key::enter, key::home, "E", key::enter, "p", key::enter});
    EXPECT_EQ(select("VHN"), "A:\\p.vhn");

    // The prompt and its field on row 23.
    keys({key::enter, key::home, "E", key::enter, "a", "b"});
    selectUntilWaiting();
    EXPECT_EQ(sc.rowTrimmed(23), "Give new filename: ab");
    EXPECT_TRUE(coloured(23, 20, 21, 0, 7));
    EXPECT_TRUE(coloured(23, 22, 22, 0, 10));
    EXPECT_TRUE(coloured(23, 23, 27, 0, 7));
}

TEST_F(FileSelectorTest, NumbersThatAreNoEntryShowThePageAgain) {
    makeFiles(a, 3);
    for (const char* typed : {"0", "4", "99999999999999999999"}) {
        keys({key::enter});
        keys(enterNewFilename);
        sc.type(typed);
        keys({key::enter, "2", key::enter});
        EXPECT_EQ(select(), "A:\\D02.VHD") << typed;
    }
}

TEST_F(FileSelectorTest, ConfirmationSaysOverwriteForAListedFileAndCreateForATypedName) {
    putBytes(a / "APC.VHD", "x\r\n");
    putBytes(a / "SCOUT.VHD", "x\r\n");
    putBytes(a / "TANK.VHD", "x\r\n");
    confirm = "Y";
    keys({key::enter, "3", key::enter});
    selectUntilWaiting();
    EXPECT_EQ(sc.rowTrimmed(21), "Overwrite file A:\\TANK.VHD");
    EXPECT_TRUE(coloured(21, 1, 26, 4, 0));
    EXPECT_TRUE(rowBlank(22));
    EXPECT_EQ(sc.rowTrimmed(23), "No! Don't! Yes, do it");
    EXPECT_TRUE(coloured(23, 1, 10, 0, 7));

    keys({key::enter});
    keys(enterNewFilename);
    sc.type("tanks");
    keys({key::enter});
    selectUntilWaiting();
    EXPECT_EQ(sc.rowTrimmed(21), "Create file A:\\tanks.vhd");
    EXPECT_TRUE(coloured(21, 1, 24, 2, 0));
    EXPECT_TRUE(coloured(23, 12, 21, 0, 7));

    // A typed name of a file that is there is asked as a listed one.
    for (const std::string typed : {"tank", "TANK.vhd"}) {
        keys({key::enter});
        keys(enterNewFilename);
        sc.type(typed);
        keys({key::enter});
        selectUntilWaiting();
        EXPECT_EQ(sc.rowTrimmed(21), "Overwrite file A:\\TANK.VHD") << typed;
        EXPECT_TRUE(coloured(21, 1, 26, 4, 0));
        EXPECT_TRUE(coloured(23, 1, 10, 0, 7)) << "No! Don't! first";
    }

    // "No! Don't!" returns nothing and keeps the standard directory.
    s.standardDirectory = "A:\\";
    keys({key::enter, "3", key::enter, key::enter});
    EXPECT_EQ(select(), "");
    EXPECT_EQ(s.standardDirectory, "A:\\");
    struct Case {
        std::vector<std::string> keys;
        std::string path;
    };
    const Case cases[] = {
        {{"3", key::enter, key::right, key::enter}, "A:\\TANK.VHD"},
        {{"3", key::enter, key::pgDn}, "A:\\TANK.VHD"},  // any other answer confirms
        {{key::home, "E", key::enter, "t", key::enter, key::enter}, "A:\\t.vhd"},
        {{key::home, "E", key::enter, "t", key::enter, key::left, key::enter}, ""},
    };
    for (const Case& k : cases) {
        s.standardDirectory = "C:\\";
        keys({key::home, key::enter});
        keys(k.keys);
        EXPECT_EQ(select(), k.path);
        EXPECT_EQ(s.standardDirectory, k.path.empty() ? "C:\\" : "A:\\");
    }
    // Either case of the confirmation asks.
    confirm = "y";
    s.standardDirectory = "A:\\";
    keys({key::enter, "1", key::enter, key::enter});
    EXPECT_EQ(select(), "");
}

TEST_F(FileSelectorTest, OptionsAbandonOrChangeTheDirectory) {
    makeFiles(a, 2);
    putBytes(c / "DESIGNS/TANK.VHD", "x\r\n");
    putBytes(c / "DESIGNS/DESCRIPT.ION", "TANK.VHD Tank of C\r\nD01.VHD first of C\r\n");
    putBytes(c / "DESIGNS/D01.VHD", "x\r\n");
    putBytes(a / "DESCRIPT.ION", "D01.VHD first of A\r\n");

    // Abandon.
    keys({key::enter});
    keys(openOptions);
    selectUntilWaiting();
    EXPECT_EQ(sc.rowTrimmed(23), "Abandon Change disk spec Make disk spec CURDIR Delete a file");
    EXPECT_TRUE(coloured(23, 1, 7, 0, 7));
    keys({key::enter});
    keys(openOptions);
    keys({key::enter});
    EXPECT_EQ(select(), "");

    // "?" as a name opens the options too.
    keys({key::enter});
    keys(enterNewFilename);
    keys({"?", key::enter, key::enter});
    EXPECT_EQ(select(), "");

    // Change disk spec: the directory in upper case with its "\".
    s.standardDirectory = "A:\\";
    keys({key::enter});
    keys(openOptions);
    keys({"2", key::enter, key::ctrlY});
    sc.type("c:\\designs");
    keys({key::enter});
    selectUntilWaiting();
    EXPECT_EQ(nameOnRow(4), "D01.VHD");
    EXPECT_EQ(sc.rowTrimmed(4), "  1  D01.VHD        first of C");
    EXPECT_EQ(sc.rowTrimmed(5), "  2  TANK.VHD       Tank of C");
    EXPECT_EQ(sc.rowText(22).substr(59, 11), "C:\\DESIGNS\\");
    keys({key::enter});
    keys(openOptions);
    keys({"2", key::enter, key::ctrlY});
    sc.type("c:\\designs");
    keys({key::enter, "2", key::enter});
    EXPECT_EQ(select(), "C:\\DESIGNS\\TANK.VHD");
    EXPECT_EQ(s.standardDirectory, "C:\\DESIGNS\\");

    // The field: the directory followed by 21 blanks at row 22, column 36.
    keys({key::enter});
    keys(openOptions);
    keys({"2", key::enter});
    selectUntilWaiting();
    EXPECT_EQ(sc.rowText(22).substr(35, 32), "C:\\DESIGNS\\" + std::string(21, ' '));

    // Make disk spec CURDIR: drive A:'s root, with A:'s descriptions.
    keys({key::enter});
    keys(openOptions);
    keys({"3", key::enter});
    selectUntilWaiting();
    EXPECT_EQ(sc.rowTrimmed(4), "  1  D01.VHD        first of A");
    EXPECT_EQ(sc.rowTrimmed(5), "  2  D02.VHD");
    EXPECT_EQ(sc.rowText(22).substr(59, 4), "A:\\ ");

    // PgUp in the options names nothing: the page again.
    keys({key::enter});
    keys(openOptions);
    keys({key::pgUp, "1", key::enter});
    EXPECT_EQ(select(), "C:\\DESIGNS\\D01.VHD");
}

TEST_F(FileSelectorTest, DirectoryThatCannotBeListedIsReportedAndLeftEmpty) {
    makeFiles(a, 2);
    // A directory that does not exist lists nothing.
    keys({key::enter});
    keys(openOptions);
    keys({"2", key::enter, key::ctrlY});
    sc.type("A:\\NOWHERE");
    keys({key::enter});
    selectUntilWaiting();
    EXPECT_EQ(sc.rowTrimmed(22).substr(0, 15), "Total files:  0");

    // One above the drive's root cannot be read: the reason is shown until a
    // key, and the selector goes on with an empty listing.
    keys({key::enter});
    keys(openOptions);
    keys({"2", key::enter, key::ctrlY});
    sc.type("A:\\..");
    keys({key::enter});
    selectUntilWaiting();
    EXPECT_NE(sc.rowText(23).find("A:\\..\\"), std::string::npos) << sc.rowText(23);
    keys({key::enter});
    keys(openOptions);
    keys({"2", key::enter, key::ctrlY});
    sc.type("A:\\..");
    keys({key::enter, "x"});
    selectUntilWaiting();
    EXPECT_EQ(sc.rowTrimmed(22).substr(0, 15), "Total files:  0");
    EXPECT_EQ(sc.rowTrimmed(4), " ENTER NEW FILENAME");
}

// A delete asks "Delete file", "No! Don't!" first, and the selector leaves
// delete mode after it: a file picked afterwards is returned as the caller
// asked (no "Overwrite file" question for a load).
TEST_F(FileSelectorTest, DeleteAsksAndLeavesDeleteModeAfterOneDelete) {
    makeFiles(a, 3);
    keys({key::enter});
    keys(openOptions);
    keys({"4", key::enter});
    selectUntilWaiting();
    EXPECT_TRUE(rowBlank(21));
    EXPECT_EQ(sc.rowTrimmed(22), "Give number or name of file to delete");
    EXPECT_TRUE(rowBlank(23));

    keys({key::enter});
    keys(openOptions);
    keys({"4", key::enter, "2", key::enter});
    selectUntilWaiting();
    EXPECT_EQ(sc.rowTrimmed(21), "Delete file A:\\D02.VHD");
    EXPECT_TRUE(coloured(21, 1, 11, 4, 0));
    EXPECT_EQ(sc.rowTrimmed(23), "No! Don't! Yes, do it");
    EXPECT_TRUE(coloured(23, 1, 10, 0, 7));  // "No! Don't!" preselected
    EXPECT_TRUE(fs::exists(a / "D02.VHD"));

    // "Yes, do it": the file goes, the listing is read again, and a file
    // picked now is simply returned.
    keys({key::enter});
    keys(openOptions);
    keys({"4", key::enter, "2", key::enter, key::right, key::enter});
    keys({"2", key::enter});
    EXPECT_EQ(select(), "A:\\D03.VHD");
    EXPECT_FALSE(fs::exists(a / "D02.VHD"));
    EXPECT_EQ(confirm, "N");
    EXPECT_FALSE(sc.screenHas("Overwrite file"));

    // An empty name shows the page again; "No! Don't!" (Enter) keeps the file.
    keys({key::enter});
    keys(openOptions);
    keys({"4", key::enter, key::enter});
    keys(openOptions);
    keys({"4", key::enter, "1", key::enter, key::enter});
    keys({"1", key::enter});
    EXPECT_EQ(select(), "A:\\D01.VHD");
    EXPECT_TRUE(fs::exists(a / "D01.VHD"));

    // A typed name is deleted as well, through its case-blind match.
    keys({key::enter});
    keys(openOptions);
    keys({"4", key::enter, "d", "0", "3", key::enter});
    selectUntilWaiting();
    EXPECT_EQ(sc.rowTrimmed(21), "Delete file A:\\D03.VHD");
    keys({key::enter});
    keys(openOptions);
    keys({"4", key::enter, "d", "0", "3", key::enter, key::right, key::enter});
    selectUntilWaiting();
    EXPECT_FALSE(fs::exists(a / "D03.VHD"));
    EXPECT_EQ(nameOnRow(4), "D01.VHD");
    EXPECT_EQ(sc.rowTrimmed(5), " ENTER NEW FILENAME");
}

TEST_F(FileSelectorTest, DeletingAMissingFileIsReportedAndTheSelectorGoesOn) {
    makeFiles(a, 1);
    keys({key::enter});
    keys(openOptions);
    keys({"4", key::enter, "n", "o", "n", "e", key::enter, key::right, key::enter});
    selectUntilWaiting();
    EXPECT_NE(sc.rowText(23).find("A:\\none.vhd"), std::string::npos) << sc.rowText(23);
    EXPECT_TRUE(coloured(23, 1, 5, 4, 0));

    keys({key::enter});
    keys(openOptions);
    keys({"4", key::enter, "n", "o", "n", "e", key::enter, key::right, key::enter, "x", "1", key::enter});
    EXPECT_EQ(select(), "A:\\D01.VHD");
    EXPECT_TRUE(fs::exists(a / "D01.VHD"));
}

TEST_F(FileSelectorTest, TooManyFilesAreCutAfterAWarning) {
    makeFiles(a, 0);
    for (int i = 1; i <= 310; ++i) putBytes(a / ("F" + std::to_string(1000 + i) + ".VHD"), "x\r\n");
    keys({key::enter});
    selectUntilWaiting();
    EXPECT_EQ(sc.clock, 2);
    EXPECT_EQ(sc.rowTrimmed(22).substr(0, 17), "Total files:  305");

    // While the warning is shown: its text, and a key ends the pause early;
    // the key was the pause's, and the first page is listed whole.
    struct Watch : ScriptedConsole {
        std::string warning;
        std::string awaitKeys(const Console& model, double seconds) override {
            if (seconds > 0) {
                warning = model.rowText(1);
                return "k";
            }
            return ScriptedConsole::awaitKeys(model, seconds);
        }
    } watch;
    watch.press(key::enter);
    EXPECT_THROW(selectFile(s, "Select load file", "A:\\", "VHD", confirm, fileDescriptionOf), ScriptExhausted);
    EXPECT_EQ(watch.warning.substr(0, 50), "WARNING: Only 305 files read in; remainder ignored");
    EXPECT_EQ(watch.clock, 0);
    EXPECT_EQ(watch.rowTrimmed(4), "  1  F1001.VHD");
    EXPECT_EQ(watch.rowTrimmed(17), "  14 F1014.VHD");
}

// Keys typed before the page is listed wait their turn: the drive, then the
// list's own keys, with the whole page shown.
TEST_F(FileSelectorTest, KeysTypedAheadWaitTheirTurn) {
    makeFiles(a, 30);
    putBytes(a / "DESCRIPT.ION", "D03.VHD third\r\n");
    sc.typeAhead("\r" "1" "\r");
    EXPECT_EQ(select(), "A:\\D01.VHD");
    for (int i = 1; i <= 14; ++i) EXPECT_EQ(nameOnRow(3 + i), numbered(i));
    EXPECT_EQ(sc.rowTrimmed(6), "  3  D03.VHD        third");
    EXPECT_FALSE(sc.screenHas("Listing aborted"));
}

// + blanks the screen until a key; then the whole page comes back, not the
// list of numbers alone.
TEST_F(FileSelectorTest, ThePageComesBackWholeAfterTheBlankScreen) {
    makeFiles(a, 3);
    putBytes(a / "DESCRIPT.ION", "D02.VHD second\r\n");
    keys({key::enter, "+", "x"});
    selectUntilWaiting();
    EXPECT_EQ(sc.rowTrimmed(1).find("Select load file") != std::string::npos, true) << sc.rowTrimmed(1);
    EXPECT_EQ(sc.rowTrimmed(3), "Num  File           Description (if any)");
    EXPECT_EQ(sc.rowTrimmed(5), "  2  D02.VHD        second");
    EXPECT_EQ(sc.rowTrimmed(22).substr(0, 15), "Total files:  3");
}

TEST_F(FileSelectorTest, DesignFileReaderChoosesThroughTheSelector) {
    keys({key::enter});
    keys(openOptions);
    keys({key::enter});
    EXPECT_FALSE(readDesignFile(s, "", fileSelectorChooser(s, fileDescriptionOf)));
    EXPECT_TRUE(sc.script.empty());
    EXPECT_EQ(sc.rowText(1).substr(31, 16), "Select load file");
    EXPECT_EQ(s.standardDirectory, "A:\\");
}

}  // namespace
}  // namespace pd
