#include "platform/dosfs.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/host_names.h"
#include "platform/other_user.h"
#include "platform/temp_drive.h"

namespace pd {
namespace {

using test::bytesOf;
using test::entriesOf;
using test::putBytes;
namespace fs = std::filesystem;

// Drive A: is a fresh temporary directory; every other letter is unmapped.
struct DosFsTest : ::testing::Test {
    test::TempDir root;
    void SetUp() override {
        configureDrives();
        for (char letter = 'A'; letter <= 'Z'; ++letter) setDrive(letter, std::nullopt);
        setDrive('A', root.str());
    }
    void TearDown() override { configureDrives(); }

    std::vector<std::string> listAll(const std::string& pattern) {
        std::vector<std::string> names;
        for (std::string n = findFirstFile(pattern); !n.empty(); n = findNextFile()) names.push_back(n);
        return names;
    }
    std::string writeFile(const std::string& dosName, const std::vector<std::string>& lines) {
        DosFile f = openFile(dosName, FileMode::Write);
        for (const auto& line : lines) writeText(f, line);
        closeFile(f);
        return hostPathOf(dosName);
    }
};

TEST_F(DosFsTest, Cp437BytesAndNulSurviveWithCrLfLineEnds) {
    std::string line;
    for (int b = 0; b < 256; ++b)
        if (b != '\n' && b != '\r') line.push_back(static_cast<char>(b));
    std::string host = writeFile("A:\\BYTES.TXT", {line, "", "end"});
    EXPECT_EQ(bytesOf(host), line + "\r\n\r\nend\r\n");

    DosFile f = openFile("BYTES.TXT", FileMode::Read);
    EXPECT_EQ(readLine(f), line);
    EXPECT_EQ(readLine(f), "");
    EXPECT_EQ(readLine(f), "end");
    EXPECT_TRUE(atEnd(f));
    EXPECT_EQ(lineNumber(f), 3);
}

TEST_F(DosFsTest, ReadsLfAloneAndAFinalLineWithoutLineEnd) {
    putBytes(root / "mixed.txt", "  15 \nsecond\r\n\r\n  -.5\nlast");
    DosFile f = openFile("A:\\MIXED.TXT", FileMode::Read);
    EXPECT_EQ(lineNumber(f), 0);
    EXPECT_EQ(readValue(f), "15 ");
    EXPECT_EQ(readLine(f), "second");
    EXPECT_EQ(readLine(f), "");
    EXPECT_EQ(readValue(f), "-.5");
    EXPECT_FALSE(atEnd(f));
    EXPECT_EQ(readLine(f), "last");
    EXPECT_EQ(lineNumber(f), 5);
    EXPECT_TRUE(atEnd(f));
    EXPECT_THROW(readLine(f), PlatformError);
    closeFile(f);
    closeFile(f);  // a second close does nothing

    putBytes(root / "empty.txt", "");
    DosFile e = openFile("EMPTY.TXT", FileMode::Read);
    EXPECT_TRUE(atEnd(e));
}

TEST_F(DosFsTest, WriteReplacesTheOldFileOnlyWhenClosed) {
    std::string host = writeFile("TANK.VHD", {"old"});
    {
        DosFile f = openFile("TANK.VHD", FileMode::Write);
        writeText(f, "new");
        EXPECT_EQ(bytesOf(host), "old\r\n");  // still the old text while writing
        // destroyed without closeFile: the old file stays, the new text is gone
    }
    EXPECT_EQ(bytesOf(host), "old\r\n");
    EXPECT_EQ(entriesOf(root.str()), std::vector<std::string>{"TANK.VHD"});

    DosFile f = openFile("tank.vhd", FileMode::Write);
    writeText(f, "new");
    DosFile moved = std::move(f);  // the open file travels with the move
    closeFile(moved);
    EXPECT_EQ(bytesOf(host), "new\r\n");
    EXPECT_EQ(entriesOf(root.str()), std::vector<std::string>{"TANK.VHD"});
}

// A text equal to the file's is not written again: the file stays as it
// was, the same file with its time; a text that differs by one byte, or
// only in its length, replaces it.
TEST_F(DosFsTest, AnUnchangedTextLeavesTheFileAsItWas) {
    const std::string host = writeFile("A:\\TANK.VHD", {"one", "two"});
    struct stat before {};
    ASSERT_EQ(stat(host.c_str(), &before), 0);
    writeFile("A:\\TANK.VHD", {"one", "two"});
    struct stat same {};
    ASSERT_EQ(stat(host.c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, before.st_ino);
    EXPECT_EQ(same.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    for (const std::vector<std::string>& text :
         {std::vector<std::string>{"one", "twO"}, std::vector<std::string>{"one", "two", ""}}) {
        writeFile("A:\\TANK.VHD", text);
        struct stat now {};
        ASSERT_EQ(stat(host.c_str(), &now), 0);
        EXPECT_NE(now.st_ino, before.st_ino);
        before = now;
    }
    EXPECT_EQ(bytesOf(host), "one\r\ntwo\r\n\r\n");
    EXPECT_EQ(entriesOf(root.str()), std::vector<std::string>{"TANK.VHD"});
}

// A file read whole and saved with the text read is left as it is, without
// being read again; one that another program changed since it was read (to
// the same size, in place or put in its place) is compared as it is now, so
// that the text read goes over the other program's.
TEST_F(DosFsTest, ATextEqualToTheFileAsReadIsComparedWithTheFileAsItIsNow) {
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "changed in place" : "put in its place");
        putBytes(root / "TANK.VHD", "one\r\ntwo\r\n");
        ASSERT_EQ(listAll("*.VHD"), std::vector<std::string>{"TANK.VHD"});
        std::string text;
        {
            DosFile in = openFile("TANK.VHD", FileMode::Read);
            text = readRest(in);
        }
        // The file system's clock moves in steps of a few milliseconds.
        usleep(20000);
        if (inPlace) {
            std::fstream(root / "TANK.VHD", std::ios::in | std::ios::out | std::ios::binary) << "ONE";
        } else {
            putBytes(root / "new", "ONE\r\ntwo\r\n");
            fs::rename(root / "new", root / "TANK.VHD");
        }
        DosFile out = openFile("TANK.VHD", FileMode::Write);
        writeText(out, text, Ending::None);
        closeFile(out);
        EXPECT_EQ(bytesOf(root / "TANK.VHD"), "one\r\ntwo\r\n");
    }
}

TEST_F(DosFsTest, RewriteKeepsPermissionsAndSymbolicLinks) {
    fs::create_directory(root / "store");
    putBytes(root / "store/real.vhd", "old\r\n");
    chmod((root / "store/real.vhd").c_str(), 0640);
    fs::create_symlink("store/real.vhd", root / "link.vhd");

    writeFile("A:\\LINK.VHD", {"new"});
    EXPECT_TRUE(fs::is_symlink(root / "link.vhd"));
    EXPECT_EQ(bytesOf(root / "store/real.vhd"), "new\r\n");
    struct stat st {};
    ASSERT_EQ(stat((root / "store/real.vhd").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesOf(root / "store"), std::vector<std::string>{"real.vhd"});
}

TEST_F(DosFsTest, AppendCreatesThenExtends) {
    for (int i = 0; i < 2; ++i) {
        DosFile f = openFile("A:\\LOG.TXT", FileMode::Append);
        writeText(f, "line " + std::to_string(i));
        closeFile(f);
    }
    EXPECT_EQ(bytesOf(root / "LOG.TXT"), "line 0\r\nline 1\r\n");
}

TEST_F(DosFsTest, FailuresNameDosPathHostPathAndReason) {
    putBytes(root / "plain", "x");
    fs::create_directory(root / "dir.vhd");
    struct Case {
        std::string dosPath;
        FileMode mode;
        std::string hostTail;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"A:\\PLAIN\\TANK.VHD", FileMode::Write, "/plain/TANK.VHD", "cannot write A:\\PLAIN\\TANK.VHD ("},
        {"A:\\NOSUCH\\TANK.VHD", FileMode::Write, "/NOSUCH/TANK.VHD", "No such file or directory"},
        {"A:\\MISSING.VHD", FileMode::Read, "/MISSING.VHD", "cannot read A:\\MISSING.VHD ("},
        {"A:\\DIR.VHD", FileMode::Read, "/dir.vhd", "Is a directory"},
        {"A:\\DIR.VHD", FileMode::Write, "/dir.vhd", "cannot write A:\\DIR.VHD ("},
        {"a:\\dir.vhd", FileMode::Append, "/dir.vhd", "Is a directory"},
        {"A:\\PLAIN\\X.TXT", FileMode::Append, "/plain/X.TXT", "Not a directory"},
    };
    for (const Case& c : cases) {
        try {
            openFile(c.dosPath, c.mode);
            ADD_FAILURE() << c.dosPath << " opened";
        } catch (const PlatformError& e) {
            EXPECT_EQ(e.dosPath, c.dosPath);
            EXPECT_EQ(e.hostPath, root.str() + c.hostTail);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(root.str() + c.hostTail), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(entriesOf(root.str()), (std::vector<std::string>{"dir.vhd", "plain"}));
}

// The superuser too is stopped by the modes here: the writes run as an
// unprivileged user. A read-only file is refused as a read-only directory
// is, although the rename beside it would replace it; nothing is left behind.
TEST_F(DosFsTest, ReadOnlyFileOrDirectoryIsRefusedAndKept) {
    struct Case {
        const char* what;
        mode_t fileMode;
        mode_t directoryMode;
        FileMode open;
        const char* reason;
    };
    const Case cases[] = {
        {"read-only directory", 0666, 0555, FileMode::Write, "Permission denied"},
        {"read-only file", 0444, 0777, FileMode::Write, "Permission denied (read-only)"},
        {"read-only file appended to", 0444, 0777, FileMode::Append, "Permission denied (read-only)"},
    };
    chmod(root.str().c_str(), 0755);
    fs::create_directory(root / "d");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string host = writeFile("A:\\D\\TANK.VHD", {"old"});
        chmod(host.c_str(), c.fileMode);
        chmod((root / "d").c_str(), c.directoryMode);
        std::string message = test::asUnprivilegedUser([&] {
            DosFile f = openFile("A:\\D\\TANK.VHD", c.open);
            writeText(f, "new");
            closeFile(f);
        });
        chmod((root / "d").c_str(), 0755);
        EXPECT_EQ(message, "cannot write A:\\D\\TANK.VHD (" + host + "): " + c.reason);
        EXPECT_EQ(bytesOf(host), "old\r\n");
        EXPECT_EQ(entriesOf(root / "d"), std::vector<std::string>{"TANK.VHD"});
        chmod(host.c_str(), 0644);
    }
}

// A file without any write bit is refused whoever runs the program, the
// superuser included: the decision is the mode's, not the user's rights.
TEST_F(DosFsTest, AFileWithoutWriteBitsIsRefusedForEveryUser) {
    for (FileMode mode : {FileMode::Write, FileMode::Append}) {
        std::string host = writeFile("A:\\OSPREY.VHD", {"old"});
        chmod(host.c_str(), 0444);
        try {
            DosFile f = openFile("A:\\OSPREY.VHD", mode);
            writeText(f, "new");
            closeFile(f);
            ADD_FAILURE() << "written";
        } catch (const PlatformError& e) {
            EXPECT_EQ(e.reason, "Permission denied (read-only)");
        }
        EXPECT_EQ(bytesOf(host), "old\r\n");
        chmod(host.c_str(), 0644);
    }
}

// A full disk, as the file size limit produces it even for the superuser:
// the old file stays whole and the unfinished text leaves nothing behind.
TEST_F(DosFsTest, WriteThatRunsOutOfSpaceLeavesOldFile) {
    std::string host = writeFile("TANK.VHD", {"old"});
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    {
        DosFile f = openFile("A:\\TANK.VHD", FileMode::Write);
        try {
            for (int i = 0; i < 1000; ++i) writeText(f, std::string(100, 'x'));
            closeFile(f);
        } catch (const PlatformError& e) {
            message = e.what();
        }
        // Closing after the failure does not put the unfinished text in place.
        EXPECT_THROW(closeFile(f), PlatformError);
    }
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(message, "cannot write A:\\TANK.VHD (" + host + "): File too large");
    EXPECT_EQ(bytesOf(host), "old\r\n");
    EXPECT_EQ(entriesOf(root.str()), std::vector<std::string>{"TANK.VHD"});
}

// A directory takes the file's name while the new text is written: the
// rename fails and the text written so far is removed.
TEST_F(DosFsTest, RenameThatFailsRemovesTheNewText) {
    std::string host = writeFile("A:\\TANK.VHD", {"old"});
    DosFile f = openFile("A:\\TANK.VHD", FileMode::Write);
    writeText(f, "new");
    fs::remove(host);
    fs::create_directories(root / "TANK.VHD/inside");
    try {
        closeFile(f);
        ADD_FAILURE() << "closed";
    } catch (const PlatformError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write A:\\TANK.VHD (" + host + "): Is a directory");
    }
    EXPECT_EQ(entriesOf(root.str()), std::vector<std::string>{"TANK.VHD"});
    EXPECT_TRUE(fs::is_directory(host));
}

// A text abandoned after its directory was moved: the old file stays whole
// where the directory went, and the temporary file is never listed there
// (the next run in that directory removes it).
TEST_F(DosFsTest, AbandonedTextInAMovedDirectoryLeavesTheOldFile) {
    fs::create_directory(root / "sub");
    writeFile("A:\\SUB\\TANK.VHD", {"old"});
    {
        DosFile f = openFile("A:\\SUB\\TANK.VHD", FileMode::Write);
        writeText(f, "new");
        fs::rename(root / "sub", root / "moved");
    }
    EXPECT_EQ(listAll("A:\\MOVED\\*.*"), std::vector<std::string>{"TANK.VHD"});
    EXPECT_EQ(bytesOf(root / "moved/TANK.VHD"), "old\r\n");
}

TEST_F(DosFsTest, LinesLongerThanAReadBlockAndLineEndsAcrossBlocks) {
    // Line ends fall on both sides of every block boundary of the reader.
    const std::string longLine(200000, 'x');
    std::string bytes = longLine + "\r\n";
    const size_t boundary = 4u << 16;  // a CR ends one block, its LF starts the next
    while (bytes.size() < boundary - 1) bytes += "ab\r\n";
    bytes.resize(boundary - 1);
    bytes += "\r\nmid\rdle\n\nlast\r";
    putBytes(root / "long.txt", bytes);
    std::vector<std::string> expected;
    size_t start = 0;
    for (size_t nl; (nl = bytes.find('\n', start)) != std::string::npos; start = nl + 1) {
        std::string line = bytes.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        expected.push_back(line);
    }
    expected.push_back("last");
    DosFile f = openFile("LONG.TXT", FileMode::Read);
    std::vector<std::string> lines;
    while (!atEnd(f)) lines.push_back(readLine(f));
    ASSERT_EQ(lines.size(), expected.size());
    EXPECT_EQ(lines.front(), longLine);
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(lines[lines.size() - 3], "mid\rdle");  // a lone CR inside a line stays
    EXPECT_THROW(readLine(f), PlatformError);
}

// The rest of a file after its first line, whole, at the sizes around the
// reader's block; opened under its own name from a held listing (no look at
// its size) and under another case (its size known).
TEST_F(DosFsTest, TheRestOfAFileIsReadWholeWithOrWithoutItsSize) {
    for (const std::size_t size : {0u, 10u, 16383u, 16384u, 16385u, 40000u, 300000u}) {
        SCOPED_TRACE(size);
        std::string rest;
        for (std::size_t i = 0; i < size; ++i) rest += static_cast<char>('a' + i % 26);
        putBytes(root / "rest.txt", "first\r\n" + rest);
        ASSERT_EQ(listAll("*.TXT"), std::vector<std::string>{"REST.TXT"});
        for (const char* name : {"rest.txt", "REST.TXT"}) {
            DosFile f = openFile(name, FileMode::Read);
            EXPECT_EQ(readLine(f), "first");
            EXPECT_EQ(readRest(f), rest);
            EXPECT_TRUE(atEnd(f));
        }
    }
}

TEST_F(DosFsTest, CaseBlindLookupSeesNewFilesOfThisProgramAndOfOthers) {
    fs::create_directories(root / "d");
    putBytes(root / "d/Old.vhd", "x");
    EXPECT_EQ(hostPathOf("A:\\D\\OLD.VHD"), root / "d/Old.vhd");
    EXPECT_EQ(hostPathOf("A:\\D\\NEW.VHP"), root / "d/NEW.VHP");  // not there yet
    // Written by this program under another case: found at once.
    writeFile("A:\\D\\new.vhp", {"one"});
    EXPECT_EQ(hostPathOf("A:\\D\\NEW.VHP"), root / "d/new.vhp");
    DosFile a = openFile("A:\\D\\log.txt", FileMode::Append);
    closeFile(a);
    EXPECT_EQ(hostPathOf("A:\\D\\LOG.TXT"), root / "d/log.txt");
    // Put there by another program: seen through the directory's change of
    // time (the file system's clock moves in steps of a few milliseconds).
    usleep(20000);
    putBytes(root / "d/Other.vhd", "y");
    EXPECT_EQ(hostPathOf("A:\\D\\OTHER.VHD"), root / "d/Other.vhd");
    // Removed by this program, a name equal in upper case takes its place.
    putBytes(root / "d/OLD.Vhd", "z");
    deleteFile("A:\\D\\Old.vhd");
    EXPECT_EQ(hostPathOf("A:\\D\\old.VHD"), root / "d/OLD.Vhd");
    // Removed by another program.
    usleep(20000);
    fs::remove(root / "d/Other.vhd");
    EXPECT_EQ(hostPathOf("A:\\D\\OTHER.VHD"), root / "d/OTHER.VHD");
    EXPECT_FALSE(fileExists("A:\\D\\OTHER.VHD"));
    // Put there by another program while this one writes a file of its own:
    // this program's change does not hide the other's.
    usleep(20000);
    DosFile three = openFile("A:\\D\\THREE.TXT", FileMode::Write);
    putBytes(root / "d/Two.Txt", "w");
    closeFile(three);
    EXPECT_TRUE(fileExists("A:\\D\\TWO.TXT"));
    EXPECT_EQ(hostPathOf("A:\\D\\TWO.TXT"), root / "d/Two.Txt");
}

// Names that a listing gave this run are taken without a call; what another
// program changed since (a file or a directory on the way renamed to another
// case, a file removed) is seen as a lookup without the listing sees it.
TEST_F(DosFsTest, NamesFromAHeldListingFollowWhatAnotherProgramChanged) {
    fs::create_directories(root / "lib");
    putBytes(root / "lib/TANK.VHD", "tank\n");
    putBytes(root / "lib/JEEP.VHD", "jeep\n");
    ASSERT_EQ(listAll("A:\\lib\\*.VHD"), (std::vector<std::string>{"JEEP.VHD", "TANK.VHD"}));
    ASSERT_TRUE(fileExists("A:\\lib\\TANK.VHD"));
    // The file system's clock moves in steps of a few milliseconds.
    usleep(20000);
    fs::rename(root / "lib/TANK.VHD", root / "lib/tank.vhd");
    EXPECT_TRUE(fileExists("A:\\lib\\TANK.VHD"));
    EXPECT_EQ(hostPathOf("A:\\lib\\TANK.VHD"), root / "lib/tank.vhd");
    {
        DosFile f = openFile("A:\\lib\\TANK.VHD", FileMode::Read);
        EXPECT_EQ(readLine(f), "tank");
    }
    ASSERT_EQ(listAll("A:\\lib\\*.VHD"), (std::vector<std::string>{"JEEP.VHD", "TANK.VHD"}));
    usleep(20000);
    fs::rename(root / "lib", root / "Lib");
    {
        DosFile f = openFile("A:\\lib\\JEEP.VHD", FileMode::Read);
        EXPECT_EQ(readLine(f), "jeep");
    }
    EXPECT_EQ(writeFile("A:\\lib\\TANK.VHD", {"tank 2"}), root / "Lib/tank.vhd");
    EXPECT_EQ(bytesOf(root / "Lib/tank.vhd"), "tank 2\r\n");
    EXPECT_FALSE(fs::exists(root / "lib"));
    usleep(20000);
    fs::remove(root / "Lib/JEEP.VHD");
    EXPECT_FALSE(fileExists("A:\\lib\\JEEP.VHD"));
    EXPECT_EQ(fileStamp("A:\\lib\\JEEP.VHD"), std::nullopt);
    EXPECT_THROW(openFile("A:\\lib\\JEEP.VHD", FileMode::Read), PlatformError);
}

TEST_F(DosFsTest, ANameInAnotherCaseThanTheHeldListingsFollowsTheDirectory) {
    fs::create_directories(root / "lib");
    putBytes(root / "lib/tank.vhd", "tank\n");
    ASSERT_EQ(listAll("A:\\LIB\\*.VHD"), std::vector<std::string>{"TANK.VHD"});
    EXPECT_EQ(hostPathOf("A:\\LIB\\TANK.VHD"), root / "lib/tank.vhd");
    EXPECT_EQ(writeFile("A:\\LIB\\TANK.VHD", {"tank 2"}), root / "lib/tank.vhd");
    EXPECT_EQ(hostPathOf("A:\\LIB\\TANK.VHD"), root / "lib/tank.vhd");
    // Another program makes the names as given: they are taken from then on.
    usleep(20000);
    fs::create_directories(root / "LIB");
    putBytes(root / "LIB/TANK.VHD", "upper\n");
    EXPECT_EQ(hostPathOf("A:\\LIB\\TANK.VHD"), root / "LIB/TANK.VHD");
    usleep(20000);
    putBytes(root / "lib/TANK.VHD", "upper\n");
    EXPECT_EQ(hostPathOf("A:\\lib\\TANK.VHD"), root / "lib/TANK.VHD");
}

TEST_F(DosFsTest, ComponentsAreFoundWithoutRegardToCase) {
    fs::create_directories(root / "Designs/Old");
    putBytes(root / "Designs/Tank.vhd", "tank\n");
    EXPECT_EQ(hostPathOf("A:\\DESIGNS\\TANK.VHD"), root / "Designs/Tank.vhd");
    EXPECT_EQ(hostPathOf("a:\\designs\\old\\"), root / "Designs/Old");
    EXPECT_EQ(hostPathOf("\\DESIGNS\\TANK.VHD"), root / "Designs/Tank.vhd");
    EXPECT_EQ(hostPathOf("designs\\.\\tank.VHD"), root / "Designs/Tank.vhd");
    // New names keep the case they are given, below the first missing one too.
    EXPECT_EQ(hostPathOf("A:\\DESIGNS\\new.vhd"), root / "Designs/new.vhd");
    EXPECT_EQ(hostPathOf("A:\\NoSuch\\Old\\x.VHD"), root / "NoSuch/Old/x.VHD");

    DosFile f = openFile("a:\\designs\\TANK.VHD", FileMode::Read);
    EXPECT_EQ(readLine(f), "tank");
    EXPECT_TRUE(fileExists("A:\\DESIGNS\\TANK.VHD"));
    EXPECT_FALSE(fileExists("A:\\DESIGNS\\OLD"));  // a directory is not a file
    EXPECT_FALSE(fileExists("A:\\DESIGNS\\NONE.VHD"));
}

// Only "does not exist" is no file; any other failure is the system's own.
TEST_F(DosFsTest, ExistenceFailuresOtherThanMissingAreReported) {
    const std::string longName = "A:\\" + std::string(5000, 'N') + ".VHD";
    try {
        fileExists(longName);
        ADD_FAILURE() << "no error";
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.reason, "File name too long");
        EXPECT_EQ(e.action, "cannot find");
    }
    putBytes(root / "FILE", "");
    EXPECT_FALSE(fileExists("A:\\FILE\\TANK.VHD"));  // a file taken for a directory
    EXPECT_FALSE(fileExists("A:\\NOSUCH\\TANK.VHD"));
}

// The temporary file of a write that a kill ended stays out of every listing,
// and the next write into its directory removes it. One whose lock is held
// (its write goes on, in any process) stays, as does a new one not yet
// locked (without permission bits), and so does every file that only looks like one: other programs'
// ".NAME.DIGITS.tmp~" are theirs.
TEST_F(DosFsTest, StaleTemporaryFilesAreNeverListedAndRemovedByTheNextWrite) {
    const std::string stale = temporaryNameOf("TANK.VHD");
    const std::string held = temporaryNameOf("OTHER.VHD");
    const std::string fresh = temporaryNameOf("THIRD.VHD");
    const std::vector<std::string> others = {".TANK.VHD.notes.tmp~", ".thesis.tex.31337.tmp~", ".x.123.tmp~"};
    for (const std::string& name : {stale, held, fresh}) putBytes(root / name, "half a design");
    for (const std::string& name : others) putBytes(root / name, "");
    // Made a moment ago and not yet locked: no permission bits yet.
    chmod((root / fresh).c_str(), 0);
    const int lock = open((root / held).c_str(), O_RDONLY | O_CLOEXEC);  // another writer's lock
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);

    EXPECT_EQ(listAll("*.*"), (std::vector<std::string>{".TANK.VHD.NOTES.TMP~", ".THESIS.TEX.31337.TMP~", ".X.123.TMP~"}));
    writeFile("A:\\NEW.VHD", {"new"});
    close(lock);
    std::vector<std::string> expected = {held, fresh, "NEW.VHD"};
    expected.insert(expected.end(), others.begin(), others.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entriesOf(root.str()), expected);
}

TEST(TemporaryNames, CarryTheMarkAndRandomDigits) {
    const std::string name = temporaryNameOf("TANK.VHD");
    EXPECT_EQ(name.rfind(".TANK.VHD.postdesign-", 0), 0u) << name;
    EXPECT_TRUE(name.ends_with(".tmp~")) << name;
    EXPECT_NE(temporaryNameOf("TANK.VHD"), name);
    const std::pair<std::string, bool> cases[] = {
        {name, true},
        {".X.postdesign-0123456789abcdef.tmp~", true},
        {".X.postdesign-0123456789abcde.tmp~", false},
        {".X.postdesign-0123456789ABCDEF.tmp~", false},
        {"X.postdesign-0123456789abcdef.tmp~", false},
        {".postdesign-0123456789abcdef.tmp~", false},
        {".TANK.VHD.4242.tmp~", false},
        {".x.123.tmp~", false},
        {".X.postdesign-0123456789abcdef.tmp", false},
    };
    for (const auto& [text, temporary] : cases) EXPECT_EQ(isTemporaryName(text), temporary) << text;
}

// A line feed or a backslash in a host name cannot be said in DOS: the
// listing leaves the file out, and hands its host path over once.
TEST_F(DosFsTest, NamesThatCannotBeDosNamesAreLeftOutAndNamedOnce) {
    takeSkippedNames();
    for (const char* name : {"GOOD.VHD", "new\nline.VHD", "back\\slash.VHD", "tab\tbed.VHD", "del\x7f.VHD"})
        putBytes(root / name, "");
    EXPECT_EQ(listAll("*.VHD"), std::vector<std::string>{"GOOD.VHD"});
    std::vector<SkippedName> expected;
    for (const char* name : {"back\\slash.VHD", "del\x7f.VHD", "new\nline.VHD", "tab\tbed.VHD"})
        expected.push_back({root / name, notADosNameReason()});
    EXPECT_EQ(takeSkippedNames(), expected);
    EXPECT_EQ(listAll("*.VHD"), std::vector<std::string>{"GOOD.VHD"});
    EXPECT_EQ(takeSkippedNames(), std::vector<SkippedName>{});
    EXPECT_EQ(printableName("new\nline\r\x01.VHD"), "new\\nline\\r\\x01.VHD");
}

TEST_F(DosFsTest, NamesEqualInUpperCaseResolveTheSameWayEveryTime) {
    putBytes(root / "tank.vhd", "lower");
    putBytes(root / "TANK.VHD", "upper");
    putBytes(root / "Tank.Vhd", "mixed");
    EXPECT_EQ(hostPathOf("tank.vhd"), root / "tank.vhd");  // the exact name first
    EXPECT_EQ(hostPathOf("TANK.vhd"), root / "TANK.VHD");  // else the first in byte order
    // Listed once, as the one its DOS name opens; each other one is named
    // with the reason, once.
    takeSkippedNames();
    EXPECT_EQ(listAll("*.VHD"), std::vector<std::string>{"TANK.VHD"});
    // With the listing held, still the exact name first.
    EXPECT_EQ(hostPathOf("tank.vhd"), root / "tank.vhd");
    EXPECT_EQ(hostPathOf("TANK.vhd"), root / "TANK.VHD");
    EXPECT_EQ(takeSkippedNames(), (std::vector<SkippedName>{{root / "Tank.Vhd", caseOnlyReason(root / "TANK.VHD")},
                                                            {root / "tank.vhd", caseOnlyReason(root / "TANK.VHD")}}));
    EXPECT_EQ(skippedNameMessage({root / "tank.vhd", caseOnlyReason(root / "TANK.VHD")}),
              "skipped " + root / "tank.vhd" + ": only the case of its name tells it from " + root / "TANK.VHD" +
                  ", which is taken");
    // Without the exact upper-case name, the first in byte order is taken.
    fs::remove(root.path / "TANK.VHD");
    fs::remove(root.path / "tank.vhd");
    putBytes(root / "tank.VHD", "lower");
    EXPECT_EQ(listAll("*.VHD"), std::vector<std::string>{"TANK.VHD"});
    EXPECT_EQ(takeSkippedNames(), (std::vector<SkippedName>{{root / "tank.VHD", caseOnlyReason(root / "Tank.Vhd")}}));
    EXPECT_EQ(hostPathOf("TANK.VHD"), root / "Tank.Vhd");
}

TEST_F(DosFsTest, ListingsFollowDosWildcardsInUpperCaseOrder) {
    for (const char* name : {"b.vhd", "A.VHD", "a.b.vhd", "tank.VHP", "VEHINDV.TXT", "vehinda.txt", "VEHQH.TXT",
                             "VEHIND.TXT", "README", "x", "tank1.vhd", ".vhd"})
        putBytes(root / name, "");
    for (const char* name : {"sub", "Old", "dir.vhd", "two.dots.d"}) fs::create_directory(root / name);
    putBytes(root / "sub/in.vhd", "");

    struct Case {
        std::string pattern;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"*.VHD", {".VHD", "A.B.VHD", "A.VHD", "B.VHD", "TANK1.VHD"}},
        {"A:\\*.vhd", {".VHD", "A.B.VHD", "A.VHD", "B.VHD", "TANK1.VHD"}},
        {"VEHIND*.TXT", {"VEHIND.TXT", "VEHINDA.TXT", "VEHINDV.TXT"}},
        {"VEHIND?.TXT", {"VEHIND.TXT", "VEHINDA.TXT", "VEHINDV.TXT"}},  // "?" may match nothing at the end
        {"?.VHD", {".VHD", "A.VHD", "B.VHD"}},
        {"TANK?.VHD", {"TANK1.VHD"}},
        {"*.", {"OLD", "SUB"}},  // subdirectories without extension
        {"?", {"X"}},
        {"tank.vhp", {"TANK.VHP"}},
        {"*.V?P", {"TANK.VHP"}},
        {"A:\\SUB\\*.VHD", {"IN.VHD"}},
        {"a:\\sub\\*.*", {"IN.VHD"}},
        {"NOPE*.X", {}},
        {"A:\\NOSUCH\\*.VHD", {}},
        {"A:\\SUB\\", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(listAll(c.pattern), c.names) << c.pattern;

    std::vector<std::string> all = listAll("*.*");
    EXPECT_EQ(all, listAll("*"));
    EXPECT_EQ(all.size(), 12u);  // the regular files, "." and ".." never
    EXPECT_EQ(findNextFile(), "");
}

TEST_F(DosFsTest, UnmappedDriveListsNothingAndCannotBeOpened) {
    EXPECT_EQ(findFirstFile("Q:\\*.VHD"), "");
    EXPECT_FALSE(fileExists("Q:\\TANK.VHD"));
    for (FileMode mode : {FileMode::Read, FileMode::Write, FileMode::Append}) {
        try {
            openFile("q:\\TANK.VHD", mode);
            ADD_FAILURE() << "opened";
        } catch (const PlatformError& e) {
            EXPECT_NE(std::string(e.what()).find("q:\\TANK.VHD: drive Q: is not ready"), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find("POSTDESIGN_DRIVE_Q"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(deleteFile("Q:\\TANK.VHD"), PlatformError);
}

TEST_F(DosFsTest, DotDotNeverClimbsAboveTheDriveRoot) {
    fs::create_directory(root / "sub");
    EXPECT_EQ(hostPathOf("A:\\SUB\\..\\TANK.VHD"), root / "TANK.VHD");
    for (const char* path : {"A:\\..\\TANK.VHD", "..\\x", "A:\\SUB\\..\\..\\x", "A:\\SUB/../../x", "\\..",
                             "A:\\NOSUCH\\..\\..\\x"}) {
        EXPECT_THROW(hostPathOf(path), PlatformError) << path;
        EXPECT_THROW(openFile(path, FileMode::Write), PlatformError) << path;
        EXPECT_THROW(fileExists(path), PlatformError) << path;
    }
    EXPECT_THROW(findFirstFile("A:\\..\\*.*"), PlatformError);
    try {
        openFile("A:\\..\\ETC\\PASSWD", FileMode::Read);
    } catch (const PlatformError& e) {
        EXPECT_NE(std::string(e.what()).find("climbs above the root of drive A:"), std::string::npos) << e.what();
    }
    EXPECT_EQ(entriesOf(root.str()), std::vector<std::string>{"sub"});
}

TEST_F(DosFsTest, DeleteRemovesAFileAndRefusesWhatIsNotThere) {
    writeFile("TANK.VHD", {"x"});
    deleteFile("a:\\tank.vhd");
    EXPECT_FALSE(fileExists("TANK.VHD"));
    try {
        deleteFile("A:\\TANK.VHD");
        ADD_FAILURE() << "deleted";
    } catch (const PlatformError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cannot delete A:\\TANK.VHD (" + root / "TANK.VHD" + "): No such file or directory");
    }
    fs::create_directory(root / "sub");
    EXPECT_THROW(deleteFile("A:\\SUB"), PlatformError);
    EXPECT_TRUE(fs::is_directory(root / "sub"));
}

TEST_F(DosFsTest, CurrentDirectoryIsTheRootOfDriveA) { EXPECT_EQ(currentDirectory(), "A:\\"); }

TEST_F(DosFsTest, HostPathsBecomeDosPathsThroughTheDrives) {
    fs::create_directories(root / "lib/Sub");
    test::TempDir other;
    setDrive('D', (root.path / "lib").string());
    setDrive('C', other.str());
    setDrive('E', (other.path / "deep").string());

    EXPECT_EQ(dosPathOfHost(root / "lib/Sub/tank.vhd"), "A:\\lib\\Sub\\tank.vhd");  // A: first
    EXPECT_EQ(dosPathOfHost(root.str()), "A:\\");
    EXPECT_EQ(dosPathOfHost(other / "deep/x/t.vhd"), "E:\\x\\t.vhd");  // the longest directory
    EXPECT_EQ(dosPathOfHost(other / "x/../t.vhd"), "C:\\t.vhd");
    std::string relative = fs::relative(root.path / "lib/Sub", fs::current_path()).string();
    EXPECT_EQ(dosPathOfHost(relative + "/t.vhd"), "A:\\lib\\Sub\\t.vhd");
    EXPECT_EQ(dosPathOfHost("/surely/not/mapped"), std::nullopt);
    setDrive('Z', "/");
    EXPECT_EQ(dosPathOfHost("/surely/not/mapped"), "Z:\\surely\\not\\mapped");
}

TEST_F(DosFsTest, ZonesAndTabsOnFileLinesHaveNoWidthLimit) {
    DosFile f = openFile("OUT.TXT", FileMode::Write);
    writeText(f, "ab", Ending::NextZone);   // to column 15
    writeText(f, "", Ending::NextZone);     // from 15 on to 29
    writeText(f, "c", Ending::None);
    tabTo(f, 40);
    writeText(f, "d", Ending::None);
    tabTo(f, 41);                           // already there
    tabTo(f, 3);                            // left of the position: a new line
    writeText(f, "e");
    writeText(f, std::string(200, 'x'), Ending::NextZone);  // beyond 80: no wrap, zone at 211
    writeText(f, "|", Ending::None);
    nextZone(f);
    tabTo(f, 0);
    writeText(f, "f");
    closeFile(f);
    std::string expected = "ab" + std::string(26, ' ') + "c" + std::string(10, ' ') + "d\r\n" + "  e\r\n" +
                           std::string(200, 'x') + std::string(10, ' ') + "|" + std::string(13, ' ') + "\r\nf\r\n";
    EXPECT_EQ(bytesOf(root / "OUT.TXT"), expected);
}

TEST(ParseNumberValue, AcceptsTheFormsOfDesignFileWriters) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const std::vector<Case> cases = {
        {" 15 ", 15},        {"-2.5 ", -2.5},     {".5", 0.5},          {"-.25", -0.25},
        {"+3", 3},           {"1.5D+03", 1500},   {"1E-04", 1e-4},      {"1.5e+07", 1.5e7},
        {"2d2", 200},        {"1.", 1},           {"\t7\t", 7},         {"0", 0},
        {"-0", -0.0},        {"1E+39", 1e39},     {"1.5E+07", 1.5e7},   {"3.402823E+38", 3.402823e38},
        {"1E+400", HUGE_VAL}, {"-1E+400", -HUGE_VAL}, {"1E-400", 0},   {"123456789012", 123456789012.0},
        {"", std::nullopt},  {"   ", std::nullopt}, {"abc", std::nullopt}, {"1.2.3", std::nullopt},
        {"12x", std::nullopt}, {".", std::nullopt}, {"-", std::nullopt}, {"1E", std::nullopt},
        {"E5", std::nullopt}, {"1 2", std::nullopt}, {"1,5", std::nullopt}, {"--1", std::nullopt},
        {"0x10", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}, {"1E+", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<double> got = parseNumberValue(c.text);
        ASSERT_EQ(got.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.value) << '"' << c.text << '"';
            EXPECT_EQ(std::signbit(*got), std::signbit(*c.value)) << '"' << c.text << '"';
        }
    }
}

TEST(PlatformErrorText, NamesActionPathsAndReason) {
    EXPECT_STREQ(PlatformError("cannot write", "A:\\TANK.VHD", "/home/u/tank.vhd", "Permission denied").what(),
                 "cannot write A:\\TANK.VHD (/home/u/tank.vhd): Permission denied");
    EXPECT_STREQ(PlatformError("A:\\TANK.VHD", "/home/u/tank.vhd", "Permission denied").what(),
                 "A:\\TANK.VHD (/home/u/tank.vhd): Permission denied");
}

}  // namespace
}  // namespace pd
