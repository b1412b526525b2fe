// The quick-help files: category page, index files, feeder context and links.
#include <gtest/gtest.h>

#include <filesystem>

#include "actions/file_prompts.h"
#include "profile/quickhelp.h"
#include "profile_fixture.h"
#include "console/scripted_console.h"
#include "temp_drive.h"

namespace pd {
namespace {

using test::crlf;

// In the file each doubled backslash is a single one. QuickHelp reads \a as the start of a link,
// \b as bold on and off, and \v as the start of hidden text, here the name of the context that the
// link opens.
const std::string allKinds = "\\a\\bVehicle/Aircraft/Helicopter Index\\b\\vh.mcontents";
const std::string mainIndex = "\\a\\bMain Index\\b\\vh.contents";

const std::string categoryPage = crlf({
    ".context h.vmcontents",
    "",
    "                           VEHICLE PROFILE INDEX SYSTEM",
    "",
    "Category",
    "",
    "\\a\\bVehicle Index\\b\\vh.vcontents",
    "",
    "\\a\\bAircraft Index\\b\\vh.acontents",
    "",
    "\\a\\bHelicopter Index\\b\\vh.hcontents",
    "",
    "\\a\\bMain Index\\b\\vh.contents",
});

// Each test gets its own drive P: with an empty QH directory, and a state whose design is "Test
// Tank" of craft kind 1. A change to s therefore cannot reach another test.
struct QuickHelpTest : ::testing::Test {
    test::ProfileDrive drive;
    DesignState s = test::profileState();
    void SetUp() override { std::filesystem::create_directories(drive.path("QH")); }
    // The name is padded to 30 characters twice: once as the visible bold text and once as the
    // hidden link target. The target has to match the padded name that writeFeederContextHeading
    // puts after ".context ", so both must use the same width.
    std::string entry(const std::string& name) {
        const std::string padded = fixedText(name, 30);
        return "\\a\\b" + padded + "\\b\\v" + padded;
    }
};

TEST_F(QuickHelpTest, RootWithOrWithoutItsBackslashNamesTheSameFiles) {
    // The answers lack the final backslash, have it, or carry trailing blanks as an input field
    // would. All three must end as "P:\QH\", because file names are appended straight to the root.
    for (const char* answer : {"P:\\QH", "P:\\QH\\", "P:\\QH                          "}) {
        startFeederRun(s, answer);
        EXPECT_EQ(s.qhRootDirectory, "P:\\QH\\") << answer;
        EXPECT_EQ(drive.read("QH/VEHQCN.TXT"), categoryPage) << answer;
    }
    // A field left wholly blank (31 characters) and an empty answer both mean the root directory,
    // not the current one.
    EXPECT_EQ(feederRoot(std::string(31, ' ')), "\\");
    EXPECT_EQ(feederRoot(""), "\\");
}

TEST_F(QuickHelpTest, TheRootIsAskedForOnThePromptRow) {
    ScriptedConsole sc;
    sc.type("p:\\qh").press(key::enter);
    EXPECT_TRUE(startFeederRun(s));
    EXPECT_EQ(sc.rowText(23).substr(0, 18), "Root for QH files ");
    // The field of 31 characters follows the prompt on row 23.
    EXPECT_EQ(sc.rowText(23).substr(18, 31), fixedText("p:\\qh", 31));
    // The prompt takes columns 1 to 18 and the field the next 31, so column 49 is the last with
    // the field's background and column 50 is outside it.
    EXPECT_EQ(sc.cell(23, 49).bg, 7);
    EXPECT_EQ(sc.cell(23, 50).bg, 0);
    EXPECT_EQ(s.qhRootDirectory, "p:\\qh\\");
    EXPECT_EQ(drive.read("QH/VEHQCN.TXT"), categoryPage);

    // Enter alone: the root directory of the current drive.
    sc.press(key::enter);
    EXPECT_EQ(askFeederRoot(s), "");
    // Esc leaves the question: nothing is started, the old pages stay.
    s.qhRootDirectory = "T:\\";
    // The typed text must be dropped along with the question. "T:\" is a marker that would be
    // overwritten if the answer were used, and the empty script shows that the keys were really
    // read.
    sc.type("p:\\other").press(key::escape);
    EXPECT_FALSE(startFeederRun(s));
    EXPECT_TRUE(sc.script.empty());
    EXPECT_EQ(s.qhRootDirectory, "T:\\");
    EXPECT_EQ(drive.read("QH/VEHQCN.TXT"), categoryPage);
    EXPECT_FALSE(drive.has("OTHER/VEHQCN.TXT"));
}

TEST_F(QuickHelpTest, StartDeletesTheOldIndexFilesAndKeepsTheFeederFile) {
    drive.write("QH/VEHQH.TXT", "old contexts\r\n");
    drive.write("QH/VEHINDV.TXT", "old\r\n");
    // This name belongs to none of the three craft kinds and is in lower case. Its removal shows
    // that the deletion goes by a name pattern and ignores case, as DOS does, even on a host that
    // tells cases apart.
    drive.write("QH/vehindx.txt", "stray\r\n");
    drive.write("QH/VEHQCN.TXT", "old page\r\n");
    drive.write("QH/OTHER.TXT", "keep\r\n");
    startFeederRun(s, "P:\\QH");
    EXPECT_FALSE(drive.has("QH/VEHINDV.TXT"));
    EXPECT_FALSE(drive.has("QH/vehindx.txt"));
    EXPECT_EQ(drive.read("QH/VEHQCN.TXT"), categoryPage);
    EXPECT_EQ(drive.read("QH/VEHQH.TXT"), "old contexts\r\n");
    EXPECT_EQ(drive.read("QH/OTHER.TXT"), "keep\r\n");
}

TEST_F(QuickHelpTest, IndexEntriesByCraftKindWithTheFullName) {
    // No feeder run is started here: given a root, appendIndexEntry creates a missing index file
    // by itself.
    s.qhRootDirectory = "P:\\QH\\";
    appendIndexEntry(s);
    s.designName = fixedText("Skyhawk", 30);
    // Parameter p1 of row 22 is the craft kind and picks the file: 1 gives VEHINDV, 2 VEHINDA and
    // 3 VEHINDH.
    s.row(22).p1 = 2;
    appendIndexEntry(s);
    s.designName = fixedText("Whirly", 30);
    s.row(22).p1 = 3;
    appendIndexEntry(s);
    s.row(22).p1 = 4;  // another kind gets no entry
    appendIndexEntry(s);
    s.designName = fixedText("Second Tank", 30);
    s.row(22).p1 = 1;
    appendIndexEntry(s);
    EXPECT_EQ(drive.read("QH/VEHINDV.TXT"), crlf({entry("Test Tank"), entry("Second Tank")}));
    EXPECT_EQ(drive.read("QH/VEHINDA.TXT"), crlf({entry("Skyhawk")}));
    EXPECT_EQ(drive.read("QH/VEHINDH.TXT"), crlf({entry("Whirly")}));
    // A fourth file would mean that kind 4 had been given an index of its own.
    EXPECT_EQ(test::entriesOfDrive(drive.path("QH")).size(), 3u);
}

TEST_F(QuickHelpTest, ADesignAlreadyInItsIndexIsNotListedAgain) {
    s.qhRootDirectory = "P:\\QH\\";
    for (int save = 0; save < 4; ++save) appendIndexEntry(s);
    EXPECT_EQ(drive.read("QH/VEHINDV.TXT"), crlf({entry("Test Tank")}));
    // Held for a run: the same, the file read once.
    IndexLines held;
    appendIndexEntry(s, nullptr, &held);
    s.designName = fixedText("Second Tank", 30);
    // This call must add its line to the held lines as well as to the file. Otherwise the next
    // call would not find "Second Tank" among them and would list it twice.
    appendIndexEntry(s, nullptr, &held);
    appendIndexEntry(s, nullptr, &held);
    EXPECT_EQ(drive.read("QH/VEHINDV.TXT"), crlf({entry("Test Tank"), entry("Second Tank")}));
    // A feeder run begins the indexes anew and closes them; a later save of
    // a listed design adds nothing, a new design comes after the closing links.
    startFeederRun(s, "P:\\QH");
    appendIndexEntry(s);
    finishFeederRun(s);
    // "Second Tank" now stands before the closing links, so the search for a duplicate has to
    // cover the whole file and not just its last line.
    appendIndexEntry(s);
    s.designName = fixedText("Third Tank", 30);
    appendIndexEntry(s);
    EXPECT_EQ(drive.read("QH/VEHINDV.TXT"), crlf({entry("Second Tank"), allKinds, mainIndex, entry("Third Tank")}));
}

TEST_F(QuickHelpTest, AnEmptyRootMeansTheCurrentDirectory) {
    // With an empty root the file name has neither drive nor directory. It resolves to drive A:
    // here, so that letter is mapped too and the file is looked for there, not on P:.
    test::ProfileDrive a('A');
    s.qhRootDirectory = "";
    appendIndexEntry(s);
    EXPECT_EQ(a.read("VEHINDV.TXT"), crlf({entry("Test Tank")}));
}

TEST_F(QuickHelpTest, FinishAppendsTheClosingLinksToEveryIndex) {
    startFeederRun(s, "P:\\QH");
    appendIndexEntry(s);
    finishFeederRun(s);
    EXPECT_EQ(drive.read("QH/VEHINDV.TXT"), crlf({entry("Test Tank"), allKinds, mainIndex}));
    // A kind without designs still gets an index file, holding the two links alone, so the links
    // of the category page have a page to lead to.
    EXPECT_EQ(drive.read("QH/VEHINDA.TXT"), crlf({allKinds, mainIndex}));
    EXPECT_EQ(drive.read("QH/VEHINDH.TXT"), crlf({allKinds, mainIndex}));
}

TEST_F(QuickHelpTest, ContextHeadingAndLinksOfEachKind) {
    struct Case {
        float kind;
        std::string link;
    };
    // The visible text differs from that of the category page ("Ground Vehicle Index " against
    // "Vehicle Index"), but the hidden targets are the same.
    const Case cases[] = {
        {1, "\\a\\bGround Vehicle Index \\b\\vh.vcontents"},
        {2, "\\a\\bAircraft Index \\b\\vh.acontents"},
        {3, "\\a\\bHelicopter Index \\b\\vh.hcontents"},
    };
    for (const Case& c : cases) {
        s.row(22).p1 = c.kind;
        CollectedLines lines;
        ProfileLines out(lines);
        writeFeederContextHeading(s, out);
        writeFeederLinks(s, out);
        EXPECT_EQ(lines.lines,
                  (std::vector<std::string>{".context " + fixedText("Test Tank", 30), c.link, allKinds, mainIndex}));
    }
}

}  // namespace
}  // namespace pd
