/*
 * Checks that files closed into a WriteGroup get their new contents at the commit, and that a
 * group destroyed without one leaves the old contents. The tests write through drive A:, which is
 * mapped to a temporary directory, and pass each file to the group with closeFile before
 * commitGroup. They read the results from the host directory itself, so a leftover temporary file
 * shows up as well.
 */
#include "platform/write_group.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/temp_drive.h"

namespace pd {
namespace {

using test::bytesOf;
using test::entriesOf;
using test::putBytes;
namespace fs = std::filesystem;

struct WriteGroupTest : ::testing::Test {
    test::TempDir root;
    void SetUp() override {
        configureDrives();
        setDrive('A', root.str());
        putBytes(root / "TANK.VHD", "old design\r\n");
        putBytes(root / "TANK.VHP", "old profile\r\n");
        putBytes(root / "INDEX.TXT", "entry 1\r\n");
    }
    void TearDown() override { configureDrives(); }

    // Two replaced files and one append, then a third file that fails.
    void writeAll(WriteGroup& group, bool failLast) {
        DosFile design = openFile("A:\\TANK.VHD", FileMode::Write);
        writeText(design, "new design");
        closeFile(design, &group);
        DosFile index = openFile("A:\\INDEX.TXT", FileMode::Append);
        writeText(index, "entry 2");
        closeFile(index, &group);
        DosFile profile = openFile("A:\\TANK.VHP", FileMode::Write);
        writeText(profile, "new profile");
        // Thrown by hand, with no disk really full. At this point two files are in the group and
        // the third is open with text written, so unwinding has to drop work in both states.
        if (failLast) throw PlatformError("cannot write", "A:\\DESCRIPT.ION", "", "No space left on device");
        closeFile(profile, &group);
    }
};

TEST_F(WriteGroupTest, NothingIsInPlaceUntilCommitThenEverything) {
    WriteGroup group;
    writeAll(group, false);
    EXPECT_EQ(bytesOf(root / "TANK.VHD"), "old design\r\n");
    EXPECT_EQ(bytesOf(root / "TANK.VHP"), "old profile\r\n");
    commitGroup(group);
    // The CR LF comes from writeText, which was given the text without a line end.
    EXPECT_EQ(bytesOf(root / "TANK.VHD"), "new design\r\n");
    EXPECT_EQ(bytesOf(root / "TANK.VHP"), "new profile\r\n");
    EXPECT_EQ(bytesOf(root / "INDEX.TXT"), "entry 1\r\nentry 2\r\n");
    // The whole listing is compared, so a temporary file left beside the three would fail the
    // test.
    EXPECT_EQ(entriesOf(root.str()), (std::vector<std::string>{"INDEX.TXT", "TANK.VHD", "TANK.VHP"}));
}

TEST_F(WriteGroupTest, AFailureLeavesEveryOldFileAndNoTemporaryFile) {
    {
        // The inner block destroys the group, uncommitted, before the files are looked at.
        WriteGroup group;
        EXPECT_THROW(writeAll(group, true), PlatformError);
    }
    EXPECT_EQ(bytesOf(root / "TANK.VHD"), "old design\r\n");
    EXPECT_EQ(bytesOf(root / "TANK.VHP"), "old profile\r\n");
    EXPECT_EQ(bytesOf(root / "INDEX.TXT"), "entry 1\r\n");
    EXPECT_EQ(entriesOf(root.str()), (std::vector<std::string>{"INDEX.TXT", "TANK.VHD", "TANK.VHP"}));
}

// An append that fails before it is closed (the feeder file, when the
// profile's text cannot all be written) leaves its file as it was: no part
// of the new text, and no file at all where the append made it.
TEST_F(WriteGroupTest, AnAppendThatIsNotClosedLeavesItsFileAsItWas) {
    // In the first round the file is still open when the exception comes. In the second it is
    // already closed into the group, and another append is the open one.
    for (bool grouped : {false, true}) {
        SCOPED_TRACE(grouped);
        // INDEX.TXT exists beforehand and must keep its bytes; NEW.TXT is made by the append and
        // must be gone.
        for (const char* name : {"INDEX.TXT", "NEW.TXT"}) {
            try {
                // Declared before the files and inside the try, so the open file is destroyed
                // first, then the group, both before the checks below.
                WriteGroup group;
                DosFile file = openFile(std::string("A:\\") + name, FileMode::Append);
                writeText(file, "partial");
                if (grouped) {
                    closeFile(file, &group);
                    DosFile other = openFile("A:\\OTHER.TXT", FileMode::Append);
                    writeText(other, "partial");
                }
                throw PlatformError("cannot write", "A:\\OTHER.TXT", "", "No space left on device");
            } catch (const PlatformError&) {
            }
        }
        EXPECT_EQ(bytesOf(root / "INDEX.TXT"), "entry 1\r\n");
        EXPECT_FALSE(fs::exists(root.path / "NEW.TXT"));
        EXPECT_FALSE(fs::exists(root.path / "OTHER.TXT"));
    }
}

}  // namespace
}  // namespace pd
