// Saving, batch runs and the command-line resave over copies of the sample
// designs on a temporary drive.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/temp_drive.h"
#include "actions/batch_loop.h"
#include "actions/batch_run.h"
#include "files/design_file.h"
#include "actions/save_design.h"
#include "platform/dosfs.h"
#include "platform/memory_host.h"
#include "platform/printer.h"
#include "shell/menu.h"
#include "handover/sample_state.h"
#include "console/scripted_console.h"
#include "format/texts.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using test::bytesOf;
using test::TempDir;

const std::string check(1, static_cast<char>(251));

struct BatchTest : ::testing::Test {
    TempDir drive;
    TempDir printer;
    ScriptedConsole sc;
    DesignState s = sampleState();
    CalcProgress silent;
    // The resave lines name the designs by the directory given, a host path.
    std::string d() const { return (drive.path / "d").string() + "/"; }
    std::string threeLines() const {
        return "1 of 3 " + d() + "KESTREL.VHD ok\n2 of 3 " + d() + "OSPREY.VHD not ok: TONS 11.0 > 10.2 (+0.8)\n" +
               "3 of 3 " + d() + "RANGER.VHD ok\n";
    }
    void SetUp() override {
        setDrive('T', drive.str());
        setPrinterFile(printer / "LPT1.PRN");
        fs::create_directories(drive.path / "d");
        for (const char* name : {"RANGER", "KESTREL", "OSPREY"}) {
            for (const char* ext : {".VHD", ".VHN"})
                fs::copy_file(fs::path(PD_SOURCE_DIR) / "examples" / (std::string(name) + ext),
                              drive.path / "d" / (std::string(name) + ext));
        }
        s.qhRootDirectory = "T:\\";
    }
    void TearDown() override {
        setDrive('A', startingDirectory());
        setDrive('T', std::nullopt);
        setPrinterFile(std::nullopt);
    }
    std::string printed() { return fs::exists(printer / "LPT1.PRN") ? bytesOf(printer / "LPT1.PRN") : ""; }
    bool screenHas(const std::string& text) const { return sc.screenHas(text); }
};

TEST_F(BatchTest, SaveWritesDesignDescriptionAndProfile) {
    ASSERT_TRUE(readDesignFile(s, "T:\\d\\RANGER.VHD", silent));
    fs::remove(drive.path / "d" / "RANGER.VHD");
    s.designChanged = 1;
    ASSERT_TRUE(saveDesign(s, "T:\\d\\RANGER.VHD", 0, silent));
    EXPECT_EQ(s.designFileName, "T:\\d\\RANGER.VHD");
    EXPECT_EQ(s.designChanged, 0);
    EXPECT_EQ(bytesOf(drive / "d/RANGER.VHD").rfind("Ranger scout car, \"Mk 2\"      \r\n 10 \r\n", 0), 0u);
    DesignState back = sampleState();
    ASSERT_TRUE(readDesignFile(back, "T:\\d\\RANGER.VHD", silent));
    EXPECT_EQ(back.totalCost, s.totalCost);
    std::string descriptions = bytesOf(drive / "d/DESCRIPT.ION");
    EXPECT_NE(descriptions.find("RANGER.VHD Ranger scout car, \"Mk 2\"       TLA (V) " + check + "\r\n"),
              std::string::npos)
        << descriptions;
    EXPECT_NE(descriptions.find("RANGER.VHP Ranger scout car"), std::string::npos);
    EXPECT_TRUE(fs::exists(drive.path / "d" / "RANGER.VHP"));
    EXPECT_NE(bytesOf(drive / "VEHINDV.TXT").find("Ranger scout car"), std::string::npos);
}

TEST_F(BatchTest, FailedSaveKeepsTheDesignAsItWas) {
    ASSERT_TRUE(readDesignFile(s, "T:\\d\\RANGER.VHD", silent));
    s.designChanged = 1;
    fs::create_directories(drive.path / "blocked");
    fs::create_directories(drive.path / "blocked" / "X.VHD");  // a directory where the file should go
    EXPECT_THROW(saveDesign(s, "T:\\blocked\\X.VHD", 0, silent), PlatformError);
    EXPECT_EQ(s.designFileName, "T:\\d\\RANGER.VHD");
    EXPECT_EQ(s.designChanged, 1);
}

TEST_F(BatchTest, MenuResaveWritesToTheDesignsOwnFileWithoutAsking) {
    ASSERT_TRUE(readDesignFile(s, "T:\\d\\KESTREL.VHD", silent));
    sc.type("R");
    sc.press("\r");
    runPostDesignMenu(s);
    EXPECT_TRUE(fs::exists(drive.path / "d" / "KESTREL.VHP"));
    EXPECT_NE(sc.rowText(7).find("(Not changed)"), std::string::npos) << sc.rowText(7);
    EXPECT_NE(bytesOf(drive / "d/DESCRIPT.ION").find("KESTREL.VHD Kestrel light strike aircraft  TLC (A) " + check),
              std::string::npos);
}

TEST_F(BatchTest, BatchRunListsEveryDesignAndPrintsTheInvalidOne) {
    sc.press("\r");  // "Do not create" feeder files, preselected
    batchRun(s, "T:\\d");
    EXPECT_EQ(s.designFileName, "T:\\d\\RANGER.VHD");
    EXPECT_TRUE(screenHas(" 1 of 3       T:\\d\\KESTREL.VHD done       " + check));
    EXPECT_TRUE(screenHas(" 2 of 3       T:\\d\\OSPREY.VHD done        No"));
    EXPECT_TRUE(screenHas(" 3 of 3       T:\\d\\RANGER.VHD done        " + check));
    EXPECT_TRUE(screenHas("    Complete. Press any key"));
    // Printed once, when the design is done, however often the list is drawn.
    EXPECT_EQ(printed(), "T:\\d\\OSPREY.VHDnot ok\r\n");
    for (const char* profile : {"KESTREL.VHP", "OSPREY.VHP", "RANGER.VHP"})
        EXPECT_TRUE(fs::exists(drive.path / "d" / profile)) << profile;
    EXPECT_EQ(s.lastKey, "AUTOSAVE");
    EXPECT_GE(sc.clock, 13);  // a second after each design, ten at the end
}

// A directory too long for the row loses the middle of its path, so that
// the file name, "done" and the verdict show; so does the printer's trouble.
TEST_F(BatchTest, ALongDirectoryKeepsEveryLineWithinItsRow) {
    const std::string deep = std::string(40, 'A') + "/" + std::string(40, 'B');
    fs::create_directories(drive.path / deep);
    for (const char* name : {"OSPREY.VHD", "RANGER.VHD"}) fs::copy_file(drive.path / "d" / name, drive.path / deep / name);
    const std::string missing = "/" + std::string(50, 'P') + "/" + std::string(50, 'Q');
    setPrinterFile(printer / (missing + "/LPT1.PRN"));
    sc.press("\r");
    batchRun(s, "T:\\" + std::string(40, 'A') + "\\" + std::string(40, 'B'));
    for (int row : {5, 6}) {
        const std::string line = sc.rowTrimmed(row);
        EXPECT_LE(line.size(), 79u) << line;
        EXPECT_NE(line.find("..."), std::string::npos) << line;
    }
    EXPECT_NE(sc.rowTrimmed(5).find("OSPREY.VHD done "), std::string::npos) << sc.rowTrimmed(5);
    EXPECT_TRUE(sc.rowTrimmed(5).ends_with(" No")) << sc.rowTrimmed(5);
    EXPECT_NE(sc.rowTrimmed(6).find("RANGER.VHD done "), std::string::npos) << sc.rowTrimmed(6);
    EXPECT_TRUE(sc.rowTrimmed(6).ends_with(" " + check)) << sc.rowTrimmed(6);
    const std::string trouble = sc.rowTrimmed(23) + " " + sc.rowTrimmed(24);
    EXPECT_EQ(trouble.rfind("Printer: ", 0), 0u) << trouble;
    EXPECT_NE(trouble.find("LPT1.PRN"), std::string::npos) << trouble;
    EXPECT_NE(trouble.find("No such file or directory"), std::string::npos) << trouble;
}

TEST_F(BatchTest, DirectorySpecWithOrWithoutBackslashAndEmptyDirectory) {
    EXPECT_EQ(batchDirectory("T:\\d  "), "T:\\d\\");
    EXPECT_EQ(batchDirectory("T:\\d\\"), "T:\\d\\");
    EXPECT_EQ(batchDirectory(""), "\\");
    EXPECT_EQ(batchFileNames("T:\\d\\"),
              (std::vector<std::string>{"T:\\d\\KESTREL.VHD", "T:\\d\\OSPREY.VHD", "T:\\d\\RANGER.VHD"}));
    fs::create_directories(drive.path / "empty");
    batchRun(s, "T:\\empty");
    EXPECT_EQ(sc.rowTrimmed(2), "No files...");
    EXPECT_EQ(sc.clock, 2);
}

TEST_F(BatchTest, DamagedFileIsReportedAndTheRunGoesOn) {
    test::putBytes(drive / "d/BROKEN.VHD", "Broken\r\n15\r\nabc\r\n");
    sc.press("\r");
    batchRun(s, "T:\\d\\");
    // Listed as failed, neither marked "No" nor printed as over its limits;
    // the reason stays below the list until the run is complete.
    EXPECT_EQ(sc.rowTrimmed(5), " 1 of 4       T:\\d\\BROKEN.VHD failed");
    EXPECT_TRUE(screenHas(" 4 of 4       T:\\d\\RANGER.VHD done        " + check));
    EXPECT_NE(sc.rowText(9).find("BROKEN.VHD"), std::string::npos) << sc.rowText(9);
    EXPECT_TRUE(screenHas("    Complete. Press any key"));
    EXPECT_EQ(printed(), "T:\\d\\OSPREY.VHDnot ok\r\n");
    EXPECT_EQ(bytesOf(drive / "d/BROKEN.VHD"), "Broken\r\n15\r\nabc\r\n");
}

// A failure too long for one row wraps at a blank onto the next; one too
// long for two rows has its path shortened in the middle, and the reason at
// its end stays whole.
TEST_F(BatchTest, ALongFailureWrapsAtABlankAndKeepsItsReason) {
    const std::string reason = "line 3: expected a number for the hull capacity, found \"abc\"";
    for (std::size_t length : {50u, 150u}) {
        SCOPED_TRACE(length);
        const std::string deep(length, 'D');
        fs::create_directories(drive.path / deep);
        test::putBytes(drive / (deep + "/BROKEN.VHD"), "Broken\r\n15\r\nabc\r\n");
        ScriptedConsole screen;
        screen.press("\r");
        batchRun(s, "T:\\" + deep);
        const std::string both = withoutTrailingBlanks(screen.rowText(6)) + " " + withoutTrailingBlanks(screen.rowText(7));
        const std::string message = "T:\\" + deep + "\\BROKEN.VHD " + reason;
        if (length == 50) {
            EXPECT_EQ(both, message);
        } else {
            EXPECT_NE(both.find("..."), std::string::npos) << both;
            EXPECT_EQ(both.substr(both.size() - reason.size()), reason) << both;
        }
        EXPECT_EQ(screen.rowTrimmed(8), "    Complete. Press any key");
    }
}

TEST_F(BatchTest, BlockRunRunsEveryListedDirectory) {
    fs::create_directories(drive.path / "e");
    fs::copy_file(drive.path / "d" / "RANGER.VHD", drive.path / "e" / "SECOND.VHD");
    test::putBytes(drive / "DIRS.VEH", "T:\\d\r\nT:\\e\r\n");
    s.standardDirectory = "T:\\";
    sc.press("\r");          // drive T, preselected from the standard directory
    sc.press(key::f10);      // leave the list as it is
    sc.press("\r");          // no feeder files, asked once for the block
    blockRun(s);
    EXPECT_EQ(s.lineBuffer[1].substr(0, 5), "T:\\d ");
    EXPECT_TRUE(fs::exists(drive.path / "e" / "SECOND.VHP"));
    EXPECT_TRUE(fs::exists(drive.path / "d" / "OSPREY.VHP"));
    EXPECT_EQ(s.designFileName, "T:\\e\\SECOND.VHD");
}

TEST_F(BatchTest, CommandLineResave) {
    std::ostringstream out, err;
    int status = resaveDirectories(s, {(drive.path / "d").string()}, "", out, err);
    EXPECT_EQ(status, 0) << err.str();
    // Scripts read the count, the file and "ok" or "not ok"; the broken
    // limits follow "not ok" on the same line.
    EXPECT_EQ(out.str(), threeLines());
    std::istringstream lines(out.str());
    for (const std::string& prefix : {"1 of 3 " + d() + "KESTREL.VHD ok", "2 of 3 " + d() + "OSPREY.VHD not ok",
                                      "3 of 3 " + d() + "RANGER.VHD ok"}) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line.substr(0, std::string(prefix).size()), prefix);
        // Nothing but the note after the verdict: no word that changes it.
        std::string rest = line.substr(std::string(prefix).size());
        EXPECT_TRUE(rest.empty() || rest.rfind(": ", 0) == 0) << line;
    }
    EXPECT_EQ(printed(), "");

    std::ostringstream out2, err2;
    test::putBytes(drive / "d/BROKEN.VHD", "Broken\r\n");
    status = resaveDirectories(s, {(drive.path / "nothere").string(), (drive.path / "d").string()}, "T:\\", out2,
                               err2);
    EXPECT_EQ(status, 1);
    EXPECT_NE(err2.str().find("nothere: no such directory"), std::string::npos) << err2.str();
    EXPECT_NE(err2.str().find("BROKEN.VHD"), std::string::npos) << err2.str();
    EXPECT_NE(out2.str().find("4 of 4 " + d() + "RANGER.VHD ok"), std::string::npos) << out2.str();
    // Feeder mode: the feeder file and the closing links of the kind indexes.
    EXPECT_TRUE(fs::exists(drive.path / "VEHQH.TXT"));
    EXPECT_NE(bytesOf(drive / "VEHINDH.TXT").find("h.mcontents"), std::string::npos);
}

// A design that another program changes after the run read it is left as
// that program made it: reported, its profile and description line not
// written; the designs before and after it are saved. The edit comes while
// the design is loaded, or later, while its group waits for its commit.
TEST_F(BatchTest, ADesignChangedAfterItWasReadIsReportedAndLeft) {
    const std::string original = bytesOf(drive / "d/OSPREY.VHD");
    for (const char* when : {"OSPREY", "RANGER"}) {
        SCOPED_TRACE(when);
        for (const char* stale : {"d/DESCRIPT.ION", "d/KESTREL.VHP", "d/OSPREY.VHP", "d/RANGER.VHP"})
            fs::remove(drive.path / stale);
        test::putBytes(drive / "d/OSPREY.VHD", original);
        const std::string edited = original + "\r\n";
        struct EditWhileHeld : CalcProgress {
            std::string path, text, when;
            bool made = false;
            void start(DesignState& loaded) override {
                // Another program saves its own edit of OSPREY.VHD.
                if (!made && loaded.designFileName.find(when) != std::string::npos) test::putBytes(path, text);
                made = made || loaded.designFileName.find(when) != std::string::npos;
            }
        } editor;
        editor.path = drive / "d/OSPREY.VHD";
        editor.text = edited;
        editor.when = when;
        std::vector<BatchDesign> done;
        BatchFrontEnd front;
        front.directoryOf = [](const std::string& operand) { return std::optional<std::string>(operand); };
        front.noFiles = [](const std::string&) {};
        front.chooseFeeder = [] { return 2.0f; };
        front.designStarted = [](const BatchDesign&) {};
        front.designDone = [&done](const BatchDesign& d) { done.push_back(d); };
        front.failed = [](const std::string& message) { ADD_FAILURE() << message; };
        front.directoryDone = [] {};
        front.progress = &editor;
        EXPECT_EQ(runBatch(s, {"T:\\d\\"}, front), 1);
        ASSERT_EQ(done.size(), 3u);
        EXPECT_FALSE(done[0].failed) << done[0].failure;
        EXPECT_TRUE(done[1].failed);
        EXPECT_EQ(done[1].failure, "T:\\d\\OSPREY.VHD (" + (drive / "d/OSPREY.VHD") +
                                       "): changed by another program since it was read");
        EXPECT_FALSE(done[2].failed) << done[2].failure;
        EXPECT_TRUE(bytesOf(drive / "d/OSPREY.VHD") == edited);
        EXPECT_FALSE(fs::exists(drive.path / "d/OSPREY.VHP"));
        const std::string descriptions = bytesOf(drive / "d/DESCRIPT.ION");
        EXPECT_EQ(descriptions.find("OSPREY"), std::string::npos) << descriptions;
        EXPECT_NE(descriptions.find("RANGER.VHP"), std::string::npos) << descriptions;
        EXPECT_TRUE(fs::exists(drive.path / "d/RANGER.VHP"));
        EXPECT_TRUE(fs::exists(drive.path / "d/KESTREL.VHP"));
    }
}

// Feeder mode over several directories is one feeder run: the indexes are
// begun once and closed once, and list the designs of every directory.
TEST_F(BatchTest, OneFeederRunOverSeveralDirectories) {
    fs::create_directories(drive.path / "e");
    fs::rename(drive.path / "d" / "OSPREY.VHD", drive.path / "e" / "OSPREY.VHD");
    fs::create_directories(drive.path / "qh");
    std::ostringstream out, err;
    EXPECT_EQ(resaveDirectories(s, {(drive.path / "d").string(), (drive.path / "e").string()}, "T:\\qh", out, err),
              0)
        << err.str();
    const std::string vehicles = bytesOf(drive / "qh/VEHINDV.TXT");
    const std::string helicopters = bytesOf(drive / "qh/VEHINDH.TXT");
    EXPECT_NE(vehicles.find("Ranger"), std::string::npos) << vehicles;
    EXPECT_NE(helicopters.find("Osprey"), std::string::npos) << helicopters;
    const std::string all = vehicles + bytesOf(drive / "qh/VEHINDA.TXT") + helicopters;
    EXPECT_NE(all.find("Kestrel"), std::string::npos) << all;
    for (const std::string& index : {vehicles, helicopters}) {
        std::size_t closings = 0;
        for (std::size_t at = index.find("h.mcontents"); at != std::string::npos; at = index.find("h.mcontents", at + 1))
            ++closings;
        EXPECT_EQ(closings, 1u) << index;
    }
    const std::string feeder = bytesOf(drive / "qh/VEHQH.TXT");
    for (const char* name : {"Kestrel", "Osprey", "Ranger"}) EXPECT_NE(feeder.find(name), std::string::npos) << name;
}

// Without a quick-help root the index entries of each directory go into
// that directory, never into the one the command was started in (drive A:).
TEST_F(BatchTest, ResaveWithoutARootListsEachDirectoryInItself) {
    TempDir start;
    setDrive('A', start.str());
    fs::create_directories(drive.path / "e");
    fs::copy_file(drive.path / "d" / "KESTREL.VHD", drive.path / "e" / "KESTREL.VHD");
    s.qhRootDirectory.clear();
    std::ostringstream out, err;
    EXPECT_EQ(resaveDirectories(s, {(drive.path / "d").string(), (drive.path / "e").string()}, "", out, err), 0)
        << err.str();
    EXPECT_TRUE(fs::is_empty(start.path));
    EXPECT_NE(bytesOf(drive / "d/VEHINDV.TXT").find("Ranger scout car"), std::string::npos);
    EXPECT_NE(bytesOf(drive / "d/VEHINDA.TXT").find("Kestrel light strike aircraft"), std::string::npos);
    EXPECT_NE(bytesOf(drive / "e/VEHINDA.TXT").find("Kestrel light strike aircraft"), std::string::npos);
    EXPECT_FALSE(fs::exists(drive.path / "e/VEHINDV.TXT"));
    EXPECT_EQ(s.qhRootDirectory, "");
}

// A host name holding a line feed or a backslash cannot be a DOS name: the
// run leaves it out and names it once, and DESCRIPT.ION gets no split line.
TEST_F(BatchTest, NamesThatCannotBeDosNamesAreSkippedAndNamedOnce) {
    for (const char* odd : {"new\nline.VHD", "back\\slash.VHD"})
        fs::copy_file(drive.path / "d" / "RANGER.VHD", drive.path / "d" / odd);
    for (int run = 0; run < 2; ++run) {
        std::ostringstream out, err;
        EXPECT_EQ(resaveDirectories(s, {(drive.path / "d").string()}, "", out, err), 0) << err.str();
        EXPECT_EQ(out.str(),
                  threeLines());
        const std::string why = ": the name cannot be a DOS name (a control character or \"\\\")\n";
        if (run == 0)
            EXPECT_EQ(err.str(), "postdesign: skipped " + (drive.path / "d" / "back\\slash.VHD").string() + why +
                                     "postdesign: skipped " + (drive.path / "d" / "new\\nline.VHD").string() + why);
        else
            EXPECT_EQ(err.str(), "");  // named once in a run
    }
    std::string descriptions = bytesOf(drive / "d/DESCRIPT.ION");
    EXPECT_EQ(std::count(descriptions.begin(), descriptions.end(), '\n'), 6) << descriptions;  // designs and profiles
}

// Keeps the prompt rows (23 and 24) as they stood at each wait for a key.
struct PromptRecorder : ScriptedConsole {
    std::vector<std::string> prompts;
    std::string awaitKeys(const Console& model, double seconds) override {
        prompts.push_back(model.rowText(23) + model.rowText(24));
        return ScriptedConsole::awaitKeys(model, seconds);
    }
};

TEST_F(BatchTest, TheInteractiveRunNamesASkippedNameOnThePromptRow) {
    fs::copy_file(drive.path / "d" / "RANGER.VHD", drive.path / "d" / "new\nline.VHD");
    PromptRecorder recorder;
    recorder.press("\r");  // the skipped name
    recorder.press("\r");  // no feeder files
    batchRun(s, "T:\\d\\");
    ASSERT_FALSE(recorder.prompts.empty());
    EXPECT_EQ(recorder.prompts[0].find("Skipped " + (drive.path / "d").string() + "/new\\nline.VHD: the name"), 0u)
        << recorder.prompts[0];
    EXPECT_TRUE(recorder.screenHas(" 3 of 3       T:\\d\\RANGER.VHD done"));
}

// Looking names up costs O(N) over a run, not O(N²): a first resave over
// designs whose profiles do not exist yet reads the directory's listing a few
// times in all, however many designs it holds (the temporary files of each
// save, which change the directory, do not make it read again).
TEST_F(BatchTest, AResaveReadsEachListingAFewTimesNotOncePerDesign) {
    const std::string generate =
        std::string(PD_SOURCE_DIR) + "/bench/generate_designs.sh 60 '" + (drive / "lib") + "'";
    ASSERT_EQ(std::system(generate.c_str()), 0);
    for (int run = 0; run < 2; ++run) {
        std::ostringstream out, err;
        const std::size_t before = listingReadsForLookup();
        EXPECT_EQ(resaveDirectories(s, {drive / "lib"}, "", out, err), 0) << err.str();
        EXPECT_LE(listingReadsForLookup() - before, 10u) << (run == 0 ? "over new profiles" : "over its own output");
    }
}

// What a second resave over its own output costs the file system, per
// design, on a file system in memory: the calls and the bytes read and
// written stay the same from 16 to 160 designs in groups of 4. A listing
// read again per design, or a held description file written or compared
// whole in every group, would make them grow with the directory. The
// design's files are looked at once each (a status per file taken to be
// replaced, and the design file's stamp as read and before the commit),
// and the description file once per group.
TEST_F(BatchTest, ASecondResaveCostsTheSamePerDesignAtAnySize) {
    struct Cost {
        std::size_t calls = 0, bytes = 0, statuses = 0;
    };
    auto sample = [](const std::string& name) {
        std::ifstream in(fs::path(PD_SOURCE_DIR) / "examples" / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const char* samples[] = {"KESTREL", "OSPREY", "RANGER"};
    auto secondRun = [&](int designs) {
        MemoryHost memory;
        setDrive('T', "/t");
        for (int i = 0; i < designs; ++i) {
            const std::string name = "/t/d/D" + std::to_string(1000 + i).substr(1);
            memory.putFile(name + ".VHD", sample(std::string(samples[i % 3]) + ".VHD"));
            memory.putFile(name + ".VHN", sample(std::string(samples[i % 3]) + ".VHN"));
        }
        memory.makeDirectories("/t/q");
        Cost cost;
        for (int run = 0; run < 2; ++run) {
            memory.endProcess();
            installHostFiles(&memory);
            memory.resetFaults();
            memory.keepLog = true;
            DesignState state = sampleState();
            state.qhRootDirectory = "T:\\q\\";
            BatchFrontEnd front;
            front.directoryOf = [](const std::string& spec) { return std::optional<std::string>(batchDirectory(spec)); };
            front.noFiles = [](const std::string& spec) { ADD_FAILURE() << "no files in " << spec; };
            front.chooseFeeder = [] { return 2.0f; };
            front.designStarted = [](const BatchDesign&) {};
            front.designDone = [](const BatchDesign& d) { EXPECT_FALSE(d.failed) << d.failure; };
            front.failed = [](const std::string& message) { ADD_FAILURE() << message; };
            front.directoryDone = [] {};
            front.groupDesigns = 4;
            front.groupSeconds = 1e9;
            runBatch(state, {"T:\\d"}, front);
            cost = {memory.calls, memory.bytesRead + memory.bytesWritten, 0};
            for (const std::string& call : memory.log) cost.statuses += call.rfind("status ", 0) == 0;
        }
        EXPECT_EQ(memory.bytesWritten, 0u) << designs << " designs: a second run has nothing to write";
        return cost;
    };
    const Cost small = secondRun(16), middle = secondRun(32), large = secondRun(160);
    auto perDesign = [](std::size_t from, std::size_t to, int designs) {
        return (static_cast<double>(to) - static_cast<double>(from)) / designs;
    };
    // The cost of 16 designs more, against that of 128 more, per design.
    EXPECT_NEAR(perDesign(middle.calls, large.calls, 128), perDesign(small.calls, middle.calls, 16), 0.5);
    const double bytes = perDesign(small.bytes, middle.bytes, 16);
    EXPECT_NEAR(perDesign(middle.bytes, large.bytes, 128), bytes, bytes * 0.05);
    EXPECT_LE(perDesign(middle.statuses, large.statuses, 128), 4.5);
    std::printf("[ cost ] a second resave: %.1f host calls and %.0f bytes per design, %.1f of them statuses\n",
                perDesign(middle.calls, large.calls, 128), perDesign(middle.bytes, large.bytes, 128),
                perDesign(middle.statuses, large.statuses, 128));
}

TEST_F(BatchTest, ResaveShowsItsProgressOnlyWhereAskedAndClearsIt) {
    std::ostringstream out, err, progress;
    EXPECT_EQ(resaveDirectories(s, {(drive.path / "d").string()}, "", out, err, {&progress, true}), 0);
    EXPECT_EQ(out.str(), threeLines());
    EXPECT_EQ(err.str(), "");
    const std::string text = progress.str();
    const std::string last = "  3/3  " + d() + "RANGER.VHD";
    EXPECT_NE(text.find("\r  1/3  " + d() + "KESTREL.VHD"), std::string::npos) << text;
    EXPECT_NE(text.find("\r" + last), std::string::npos) << text;
    // Cleared at the end: blanks over the line, the cursor back at its start.
    EXPECT_EQ(text.substr(text.size() - last.size() - 2), "\r" + std::string(last.size(), ' ') + "\r");
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The screen's batch costs no more than twice the command's over the same
// designs, and prints each design over its limits once.
// The screen batch may cost twice what resave costs; under the address
// sanitizer, which slows the screen's drawing more than the files' work, three times.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PD_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(PD_UNDER_ADDRESS_SANITIZER) || defined(__SANITIZE_ADDRESS__)
constexpr double screenCostBound = 3;
#else
constexpr double screenCostBound = 2;
#endif

TEST_F(BatchTest, ScreenBatchCostsAboutWhatResaveCostsAndPrintsEachDesignOnce) {
    const char* size = std::getenv("PD_BATCH_DESIGNS");
    const int designs = size && std::atoi(size) > 0 ? std::atoi(size) : 150;
    for (const char* directory : {"lib1", "lib2"}) {
        const std::string generate = std::string(PD_SOURCE_DIR) + "/bench/generate_designs.sh " +
                                     std::to_string(designs) + " '" + (drive / directory) + "'";
        ASSERT_EQ(std::system(generate.c_str()), 0);
    }
    std::ostringstream out, err;
    sync();  // the generated files on disk before either run is timed
    double start = cpuSeconds();
    EXPECT_EQ(resaveDirectories(s, {drive / "lib1"}, "", out, err), 0) << err.str();
    const double resaveCpu = cpuSeconds() - start;

    sc.press("\r");  // no feeder files
    sc.type("x");    // a key that ends every pause
    sync();
    start = cpuSeconds();
    batchRun(s, "T:\\lib2");
    const double screenCpu = cpuSeconds() - start;
    RecordProperty("resave_cpu_seconds", std::to_string(resaveCpu));
    RecordProperty("screen_cpu_seconds", std::to_string(screenCpu));
    std::printf("%d designs: resave %.3f s CPU, screen batch %.3f s CPU\n", designs, resaveCpu, screenCpu);
    EXPECT_LE(screenCpu, screenCostBound * resaveCpu);

    std::string expected;
    for (int k = 3; k <= designs; k += 3) {
        char name[32];
        std::snprintf(name, sizeof name, "T:\\lib2\\D%05d.VHDnot ok\r\n", k);
        expected += name;
    }
    EXPECT_EQ(printed(), expected);
}

// A scripted console that keeps the screen as it was each time the program
// waited for a key, with the key it then got.
struct WatchedConsole : ScriptedConsole {
    struct Moment {
        std::string nextKey;
        std::vector<std::string> rows;
    };
    std::vector<Moment> moments;
    std::string awaitKeys(const Console& model, double seconds) override {
        Moment m{script.empty() ? "" : script.front(), {}};
        for (int r = 1; r <= screenRows; ++r) m.rows.push_back(model.rowText(r));
        moments.push_back(m);
        return ScriptedConsole::awaitKeys(model, seconds);
    }
    // The screen when the program waited for this key.
    const Moment* at(const std::string& keyText) const {
        for (const Moment& m : moments)
            if (m.nextKey == keyText) return &m;
        return nullptr;
    }
};

bool blank(const std::string& row) { return row.find_first_not_of(' ') == std::string::npos; }

TEST_F(BatchTest, BlockRunStartsFromEmptyLinesAndShowsOneQuestionAtATime) {
    WatchedConsole watched;
    s.standardDirectory = "T:\\";
    s.lineBuffer.assign(16, "");
    s.lineBuffer[1] = "a line of the last notes edited";
    watched.press("\r");      // drive T
    watched.press(key::f10);  // leave the list as it is: no DIRS.VEH, so empty
    blockRun(s);
    EXPECT_TRUE(blank(s.lineBuffer[1])) << s.lineBuffer[1];
    const WatchedConsole::Moment* editor = watched.at(key::f10);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(blank(editor->rows[7 - 1].substr(1))) << editor->rows[7 - 1];  // the cursor, no notes
    for (int row : {20, 23}) EXPECT_TRUE(blank(editor->rows[row - 1])) << row << ": " << editor->rows[row - 1];

    test::putBytes(drive / "DIRS.VEH", "T:\\d\r\n");
    watched.press("\r");
    watched.press(key::f10);
    watched.press("n");  // the feeder question: "n" is no option, so it stays
    watched.press("\r");
    blockRun(s);
    const WatchedConsole::Moment* question = watched.at("n");
    ASSERT_TRUE(question);
    for (const std::string& row : question->rows)
        EXPECT_EQ(row.find("Give subdirectories"), std::string::npos) << row;
    EXPECT_NE(question->rows[23 - 1].find("Create QH feeder files"), std::string::npos) << question->rows[23 - 1];
    EXPECT_TRUE(fs::exists(drive.path / "d" / "OSPREY.VHP"));
}

// Every line of the list that is run is shown in the editor: lines 1 to 15
// on rows 7 to 21; a longer DIRS.VEH is said to be cut.
TEST_F(BatchTest, TheBlockRunShowsEveryLineItRuns) {
    WatchedConsole watched;
    std::string list;
    for (int i = 1; i <= 14; ++i) list += "T:\\none" + std::to_string(i) + "\r\n";
    list += "T:\\d\r\nT:\\sixteen\r\n";
    test::putBytes(drive / "DIRS.VEH", list);
    s.standardDirectory = "T:\\";
    watched.press("\r");
    watched.press(key::f10);
    watched.press("\r");  // no feeder files
    blockRun(s);
    const WatchedConsole::Moment* editor = watched.at(key::f10);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->rows[21 - 1].substr(0, 5), "T:\\d ") << editor->rows[21 - 1];
    EXPECT_EQ(editor->rows[22 - 1].rfind("F10=Done", 0), 0u) << editor->rows[22 - 1];
    EXPECT_NE(editor->rows[24 - 1].find("has 16 lines: the first 15 are run"), std::string::npos)
        << editor->rows[24 - 1];
    EXPECT_TRUE(fs::exists(drive.path / "d" / "RANGER.VHP"));
}

TEST_F(BatchTest, LongBatchKeepsTheHeadingAndScrollsOnlyTheList) {
    const std::string generate =
        std::string(PD_SOURCE_DIR) + "/bench/generate_designs.sh 30 '" + (drive / "many") + "'";
    ASSERT_EQ(std::system(generate.c_str()), 0);
    test::putBytes(drive / "many/BROKEN.VHD", "Broken\r\n15\r\nabc\r\n");
    sc.press("\r");
    batchRun(s, "T:\\many");
    EXPECT_NE(sc.rowText(1).find("KL"), std::string::npos) << sc.rowText(1);
    EXPECT_NE(sc.rowText(4).find("v 3.1"), std::string::npos) << sc.rowText(4);
    // The last designs below the heading, then the failure of the first
    // design, then the end of the run.
    EXPECT_EQ(sc.rowText(5).substr(0, 32), " 16 of 31     T:\\many\\D00015.VHD");
    EXPECT_EQ(sc.rowText(20).substr(0, 32), " 31 of 31     T:\\many\\D00030.VHD");
    EXPECT_EQ(sc.rowText(21).rfind("T:\\many\\BROKEN.VHD line 3: ", 0), 0u) << sc.rowText(21);
    EXPECT_EQ(sc.rowTrimmed(22), "    Complete. Press any key");
    EXPECT_TRUE(blank(sc.rowText(25)));
}

TEST_F(BatchTest, FeederRunThatCannotStartIsReportedAndTheBlockRunGoesOn) {
    WatchedConsole watched;
    fs::create_directories(drive.path / "e");
    fs::copy_file(drive.path / "d" / "RANGER.VHD", drive.path / "e" / "SECOND.VHD");
    test::putBytes(drive / "afile", "not a directory");
    test::putBytes(drive / "DIRS.VEH", "T:\\d\r\nT:\\e\r\n");
    s.standardDirectory = "T:\\";
    watched.press("\r");
    watched.press(key::f10);
    watched.press(key::left);  // feeder files for T:\d ...
    watched.press("\r");
    watched.type("T:\\afile");  // ... in a root that is a file
    watched.press("\r");
    watched.press("\r");  // none for T:\e
    blockRun(s);
    EXPECT_TRUE(fs::exists(drive.path / "e" / "SECOND.VHP"));
    EXPECT_FALSE(fs::exists(drive.path / "d" / "RANGER.VHP"));
    // The failure stayed on the screen of T:\d until its run was complete.
    bool told = false;
    for (const WatchedConsole::Moment& m : watched.moments) {
        bool failure = false, complete = false;
        for (const std::string& row : m.rows) {
            failure = failure || row.find("VEHQCN.TXT") != std::string::npos;
            complete = complete || row.find("Complete. Press any key") != std::string::npos;
        }
        told = told || (failure && complete);
    }
    EXPECT_TRUE(told);
}

// Esc at the root question leaves the run, as Esc at the directory question
// does: no directory of the block is run and no quick-help file is touched.
TEST_F(BatchTest, EscAtTheFeederRootRunsNothing) {
    WatchedConsole watched;
    setDrive('A', drive.str());  // where an empty root would put the files
    fs::create_directories(drive.path / "e");
    fs::copy_file(drive.path / "d" / "RANGER.VHD", drive.path / "e" / "SECOND.VHD");
    test::putBytes(drive / "DIRS.VEH", "T:\\d\r\nT:\\e\r\n");
    test::putBytes(drive / "VEHINDV.TXT", "old index\r\n");
    s.standardDirectory = "T:\\";
    watched.press("\r");
    watched.press(key::f10);
    watched.press(key::left);  // feeder files ...
    watched.press("\r");
    watched.type("T:\\qh").press(key::escape);  // ... but no root
    blockRun(s);
    EXPECT_TRUE(watched.script.empty());
    for (const char* file : {"d/RANGER.VHP", "d/KESTREL.VHP", "e/SECOND.VHP", "VEHQCN.TXT", "VEHQH.TXT", "qh"})
        EXPECT_FALSE(fs::exists(drive.path / file)) << file;
    EXPECT_EQ(bytesOf(drive / "VEHINDV.TXT"), "old index\r\n");
    for (const WatchedConsole::Moment& m : watched.moments)
        for (const std::string& row : m.rows) EXPECT_EQ(row.find("Complete. Press any key"), std::string::npos);
}

}  // namespace
}  // namespace pd
