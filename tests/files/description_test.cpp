#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/dosfs.h"
#include "platform/other_user.h"
#include "platform/temp_drive.h"
#include "platform/write_group.h"
#include "files/description_table.h"
#include "files/description.h"

namespace pd {
namespace {

using test::bytesOf;
using test::putBytes;
namespace fs = std::filesystem;

// Drive C: is a temporary directory holding DESIGNS; drive A: another one.
struct DescriptionTest : ::testing::Test {
    test::TempDir c;
    test::TempDir a;
    void SetUp() override {
        configureDrives();
        for (char letter = 'A'; letter <= 'Z'; ++letter) setDrive(letter, std::nullopt);
        setDrive('A', a.str());
        setDrive('C', c.str());
        fs::create_directory(c / "DESIGNS");
    }
    void TearDown() override { configureDrives(); }
    std::string descriptions() { return bytesOf(c / "DESIGNS/DESCRIPT.ION"); }
    static std::string padded(const std::string& text) { return text + std::string(40 - text.size(), ' '); }
    void write(std::string path, const std::string& description) {
        std::string directory;
        writeFileDescription(directory, path, description);
    }
    std::string read(std::string directory, std::string name) { return readFileDescription(directory, name); }
};

TEST_F(DescriptionTest, WriteSplitsThePathAndGivesTheNameBack) {
    std::string directory;
    std::string name = "C:\\DESIGNS\\TANK.VHP";
    writeFileDescription(directory, name, "Heavy tank");
    EXPECT_EQ(directory, "C:\\DESIGNS\\");
    EXPECT_EQ(name, "C:\\DESIGNS\\TANK.VHP");
    EXPECT_EQ(descriptions(), "TANK.VHP " + padded("Heavy tank") + "\r\n");

    // A directory without its closing "\" gets one; the name is kept.
    directory = "C:\\DESIGNS";
    name = "TANK.VHP";
    EXPECT_EQ(readFileDescription(directory, name), padded("Heavy tank"));
    EXPECT_EQ(directory, "C:\\DESIGNS\\");
    EXPECT_EQ(name, "TANK.VHP");

    // Reading with the whole path splits the caller's variables.
    directory.clear();
    name = "C:\\DESIGNS\\tank.vhp";
    EXPECT_EQ(readFileDescription(directory, name), padded("Heavy tank"));
    EXPECT_EQ(directory, "C:\\DESIGNS\\");
    EXPECT_EQ(name, "tank.vhp");
}

TEST_F(DescriptionTest, LaterWritesReplaceTheLineInPlace) {
    putBytes(c / "DESIGNS/DESCRIPT.ION", "FIRST.VHD first\r\nTANK.VHP old\nLAST.VHD last\r\n");
    write("C:\\DESIGNS\\TANK.VHP", "Heavy tank, second edition");
    write("c:\\designs\\tank.vhp", "Lower-case name");  // replaces the line too, with the name as given
    EXPECT_EQ(descriptions(),
              "FIRST.VHD first\r\ntank.vhp " + padded("Lower-case name") + "\r\nLAST.VHD last\r\n");
    write("C:\\DESIGNS\\NEW.VHD", "");
    EXPECT_EQ(descriptions(), "FIRST.VHD first\r\ntank.vhp " + padded("Lower-case name") +
                                  "\r\nLAST.VHD last\r\nNEW.VHD " + padded("") + "\r\n");
}

// Forty characters, padded; a forty-first stays, so that the " No" mark
// of an invalid design after its 38 characters is kept whole.
TEST_F(DescriptionTest, DescriptionIsPaddedToFortyAndCutAfterFortyOne) {
    const std::string longText = "0123456789012345678901234567890123456789-cut off";
    const std::string invalid = "Osprey utility helicopter      TLB (H) No";
    write("C:\\DESIGNS\\LONG.VHD", longText);
    write("C:\\DESIGNS\\SHORT.VHD", "x");
    write("C:\\DESIGNS\\OSPREY.VHD", invalid);
    EXPECT_EQ(read("C:\\DESIGNS\\", "LONG.VHD"), longText.substr(0, 41));
    EXPECT_EQ(read("C:\\DESIGNS\\", "SHORT.VHD"), padded("x"));
    EXPECT_EQ(read("C:\\DESIGNS\\", "OSPREY.VHD"), invalid);
}

TEST_F(DescriptionTest, NamesThatContainOthersKeepTheirOwnLines) {
    putBytes(c / "DESIGNS/DESCRIPT.ION",
             "BIGTANK.VHD Big tank\r\nTANK.VHDX other file\r\nTANK.VHD Small tank\r\nTANK.VHD\r\n");
    EXPECT_EQ(read("C:\\DESIGNS\\", "TANK.VHD"), "Small tank");
    EXPECT_EQ(read("C:\\DESIGNS\\", "BIGTANK.VHD"), "Big tank");
    EXPECT_EQ(read("C:\\DESIGNS\\", "ANK.VHD"), "");
    // The last line of the file's own name is replaced, the others stay.
    write("C:\\DESIGNS\\TANK.VHD", "New");
    EXPECT_EQ(descriptions(), "BIGTANK.VHD Big tank\r\nTANK.VHDX other file\r\nTANK.VHD Small tank\r\nTANK.VHD " +
                                  padded("New") + "\r\n");
}

TEST_F(DescriptionTest, MissingOrUnreadableFilesReadAsEmpty) {
    EXPECT_EQ(read("C:\\DESIGNS\\", "TANK.VHD"), "");   // no description file
    EXPECT_EQ(read("Q:\\", "TANK.VHD"), "");            // a drive that is not ready
    EXPECT_EQ(read("C:\\NOSUCH\\", "TANK.VHD"), "");
    EXPECT_EQ(read("A:\\..\\", "TANK.VHD"), "");
    fs::create_directory(c / "DESIGNS/SUB");
    fs::create_directory(c / "DESIGNS/SUB/DESCRIPT.ION");
    EXPECT_EQ(read("C:\\DESIGNS\\SUB\\", "TANK.VHD"), "");
}

TEST_F(DescriptionTest, NameWithoutDirectoryUsesTheCurrentDirectory) {
    std::string directory;
    std::string name = "TANK.VHD";
    writeFileDescription(directory, name, "Here");
    EXPECT_EQ(directory, "");
    EXPECT_EQ(bytesOf(a / "DESCRIPT.ION"), "TANK.VHD " + padded("Here") + "\r\n");
    EXPECT_EQ(read("", "TANK.VHD"), padded("Here"));
}

TEST_F(DescriptionTest, LongFileIsKeptWhole) {
    std::string original;
    for (int i = 1; i <= 300; ++i) original += "F" + std::to_string(i) + ".VHD description " + std::to_string(i) + "\r\n";
    putBytes(c / "DESIGNS/DESCRIPT.ION", original);
    write("C:\\DESIGNS\\F250.VHD", "Replaced");
    write("C:\\DESIGNS\\F301.VHD", "Added");
    std::string expected = original;
    std::string old = "F250.VHD description 250\r\n";
    expected.replace(expected.find(old), old.size(), "F250.VHD " + padded("Replaced") + "\r\n");
    expected += "F301.VHD " + padded("Added") + "\r\n";
    EXPECT_EQ(descriptions(), expected);
    EXPECT_EQ(read("C:\\DESIGNS\\", "F300.VHD"), "description 300");
}

TEST_F(DescriptionTest, WriteFailureLeavesTheFileAndRaises) {
    putBytes(c / "DESIGNS/DESCRIPT.ION", "TANK.VHD old\r\n");
    std::string directory;
    std::string name = "Q:\\DESIGNS\\TANK.VHD";
    EXPECT_THROW(writeFileDescription(directory, name, "x"), PlatformError);
    EXPECT_EQ(name, "Q:\\DESIGNS\\TANK.VHD");

    // A description file that exists but cannot be read is not replaced by a
    // file holding only the new line (tried as a user whom the mode stops).
    chmod((c / "DESIGNS/DESCRIPT.ION").c_str(), 0222);
    chmod(c.str().c_str(), 0777);
    chmod((c / "DESIGNS").c_str(), 0777);
    std::string message = test::asUnprivilegedUser([&] { write("C:\\DESIGNS\\NEW.VHD", "x"); });
    chmod((c / "DESIGNS/DESCRIPT.ION").c_str(), 0644);
    EXPECT_NE(message.find("cannot read C:\\DESIGNS\\DESCRIPT.ION"), std::string::npos) << message;
    EXPECT_EQ(descriptions(), "TANK.VHD old\r\n");
}

// Lines end at LF, with one CR before it dropped; a CR elsewhere is part of
// its line, and a last line without line end is still a line. A rewrite ends
// every line with CR LF.
TEST_F(DescriptionTest, LinesAreTakenAsTheFileEndsThem) {
    struct Case {
        std::string file;
        std::string ownDescription;  // of A.VHD
        std::string rewritten;       // before the added line of NEW.VHD
    };
    const Case cases[] = {
        {"", "", ""},
        {"A.VHD one\nB.VHD two", "one", "A.VHD one\r\nB.VHD two\r\n"},
        {"A.VHD x\ry\r\nB.VHD two\r", "x\ry", "A.VHD x\ry\r\nB.VHD two\r\n"},
        {"\r\n\nA.VHD one\r\n", "one", "\r\n\r\nA.VHD one\r\n"},
        {"A.VHD one\r\r\n\n", "one\r", "A.VHD one\r\r\n\r\n"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.file);
        putBytes(c / "DESIGNS/DESCRIPT.ION", t.file);
        EXPECT_EQ(read("C:\\DESIGNS\\", "A.VHD"), t.ownDescription);
        write("C:\\DESIGNS\\NEW.VHD", "New");
        EXPECT_EQ(descriptions(), t.rewritten + "NEW.VHD " + padded("New") + "\r\n");
    }
}

TEST_F(DescriptionTest, ALineEndInTheNameOrTheDescriptionIsRefused) {
    putBytes(c / "DESIGNS/DESCRIPT.ION", "TANK.VHD old\r\n");
    for (auto [name, description] : {std::pair<std::string, std::string>{"C:\\DESIGNS\\NEW\nLINE.VHD", "x"},
                                     {"C:\\DESIGNS\\NEW.VHD", "Kes\ntrel"},
                                     {"C:\\DESIGNS\\NEW.VHD", "Kes\rtrel"}}) {
        SCOPED_TRACE(name + description);
        try {
            write(name, description);
            ADD_FAILURE() << "no error";
        } catch (const PlatformError& e) {
            EXPECT_NE(std::string(e.what()).find("would hold a line end (CR or LF)"), std::string::npos) << e.what();
        }
        EXPECT_EQ(descriptions(), "TANK.VHD old\r\n");
    }
}

TEST_F(DescriptionTest, HeldTableEndsAsTheWritesOneByOneWouldLeaveTheFile) {
    // Existing lines of the designs (one in lower case, one twice), a line
    // without description, lines of other files and of names that contain
    // the designs' names, a name with a blank, and a last line without line end.
    const std::string original =
        "README.TXT notes\r\nb.vhd old b\r\nA.VHD first a\nA.VHD second a\r\nBIGA.VHD other\r\nA.VHDX other\r\n"
        "C.VHP\r\nMY TANK.VHD spaced\r\n\r\nLAST.TXT no line end";
    const std::vector<std::pair<std::string, std::string>> writes = {
        {"A.VHD", "a design"}, {"A.VHP", "a profile"}, {"B.VHD", "b design"}, {"b.VHP", "b profile"},
        {"C.VHD", "c design"}, {"C.VHP", "c profile"}, {"NEW.VHD", "new design"}, {"MY TANK.VHD", "my tank"},
        {"MY", "short"},       {"A.VHD", "a again"},   {"new.vhd", "new again"}};
    fs::create_directory(c / "ONEBYONE");
    putBytes(c / "ONEBYONE/DESCRIPT.ION", original);
    putBytes(c / "DESIGNS/DESCRIPT.ION", original);
    DescriptionTables held;
    WriteGroup group;
    for (const auto& [name, text] : writes) {
        write("C:\\ONEBYONE\\" + name, text);
        std::string directory;
        std::string path = "C:\\DESIGNS\\" + name;
        held.write(directory, path, text, &group);
        EXPECT_EQ(path, "C:\\DESIGNS\\" + name);
    }
    EXPECT_EQ(descriptions(), original);  // nothing written before the commit
    held.stage(group);
    EXPECT_EQ(descriptions(), original);
    commitGroup(group);
    EXPECT_EQ(descriptions(), bytesOf(c / "ONEBYONE/DESCRIPT.ION"));
}

// The lines of designs whose files were dropped are taken back: replaced
// lines get their old text, added ones go; a table that cannot be written
// raises when it is staged.
TEST_F(DescriptionTest, HeldTableTakesBackTheLinesOfADroppedPart) {
    putBytes(c / "DESIGNS/DESCRIPT.ION", "ONE.VHD old one\r\n");
    DescriptionTables held;
    WriteGroup group;
    auto record = [&](const std::string& name, const std::string& text) {
        std::string directory;
        std::string path = "C:\\DESIGNS\\" + name;
        held.write(directory, path, text, &group);
    };
    record("TWO.VHD", "two");
    const GroupMark mark = markGroup(group);
    record("ONE.VHD", "new one");
    record("THREE.VHD", "three");
    record("THREE.VHD", "three again");
    dropToMark(group, mark);
    held.stage(group);
    commitGroup(group);
    EXPECT_EQ(descriptions(), "ONE.VHD old one\r\nTWO.VHD " + padded("two") + "\r\n");
    // Nothing changed since: nothing to write.
    held.stage(group);
    EXPECT_TRUE(group.files.empty());
    std::string directory;
    std::string path = "C:\\NOSUCH\\X.VHD";
    held.write(directory, path, "x", &group);
    EXPECT_THROW(held.stage(group), PlatformError);
}

// Another program changes DESCRIPT.ION while the run holds it: its lines
// are kept as it left them, and only the run's own lines are applied, also
// after the run has written the file once (and whatever the other program
// did to a line of the run's files: the run's own description holds).
TEST_F(DescriptionTest, HeldTableKeepsWhatAnotherProgramChangedMeanwhile) {
    DescriptionTables held;
    WriteGroup group;
    auto record = [&](const std::string& name, const std::string& text) {
        std::string directory;
        std::string path = "C:\\DESIGNS\\" + name;
        held.write(directory, path, text, &group);
    };
    putBytes(c / "DESIGNS/DESCRIPT.ION", "README.TXT notes\r\nONE.VHD old one\r\n");
    record("ONE.VHD", "one");
    putBytes(c / "DESIGNS/DESCRIPT.ION", "README.TXT notes, edited\r\nONE.VHD old one\r\nNEW.TXT x\r\n");
    held.stage(group);
    commitGroup(group);
    EXPECT_EQ(descriptions(), "README.TXT notes, edited\r\nONE.VHD " + padded("one") + "\r\nNEW.TXT x\r\n");
    // A group that is dropped after the merge takes back only its own line.
    record("GONE.VHD", "gone");
    {
        std::ofstream append(c / "DESIGNS/DESCRIPT.ION", std::ios::binary | std::ios::app);
        append << "ONE.VHD changed by hand\r\nLATER.TXT y\r\n";
    }
    held.stage(group);
    dropToMark(group, GroupMark{});
    record("TWO.VHD", "two");
    held.stage(group);
    commitGroup(group);
    EXPECT_EQ(descriptions(), "README.TXT notes, edited\r\nONE.VHD " + padded("one") +
                                  "\r\nNEW.TXT x\r\nONE.VHD " + padded("one") + "\r\nLATER.TXT y\r\nTWO.VHD " +
                                  padded("two") + "\r\n");
}

}  // namespace
}  // namespace pd
