// What a user types in a real terminal is never lost or taken for something
// else: notes that could not be written survive a block run, a terminal made
// too small while text is typed, a typed name of a file that is there, the
// key that ends "Complete. Press any key", and one feeder run over a block.
// Each step waits for the screen it needs before the next key is sent.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "run_program.h"
#include "tmux_session.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::shellQuote;
using test::TmuxSession;

const std::string menuTitle = "Vehicle Design Post-Design Menu";
// A loaded machine may be slow; every wait ends as soon as the screen is there.
constexpr auto patience = 20s;

struct TypedTextTmuxTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        if (!test::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        dir = fs::temp_directory_path() / ("pd-typed-tmux-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "state");
        for (const char* name : {"KESTREL.VHD", "KESTREL.VHN", "OSPREY.VHD", "OSPREY.VHN", "RANGER.VHD", "RANGER.VHN",
                                 "DESCRIPT.ION"})
            fs::copy_file(fs::path(PD_SOURCE_DIR) / "examples" / name, dir / name);
    }
    void TearDown() override {
        fs::permissions(dir / "KESTREL.VHN", fs::perms::owner_write, fs::perm_options::add);
        fs::remove_all(dir);
    }
    // The stand-in main program in `dir` (drive A:), which starts the menu.
    std::string command() {
        std::string bin = std::string(PD_BINARY_DIR) + "/korvante";
        return "cd " + shellQuote(dir.string()) + " && XDG_STATE_HOME=" + shellQuote((dir / "state").string()) +
               " " + shellQuote(bin) + "; echo $? > " + shellQuote((dir / "status").string());
    }
    void put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    // Loads entry `number` of drive A: through key 2.
    void load(TmuxSession& t, const std::string& number) {
        t.sendText("2");
        ASSERT_TRUE(t.waitForText("Select disk drive", patience)) << t.lastScreen();
        t.sendKey("Enter");
        ASSERT_TRUE(t.waitForText("RANGER.VHD", patience)) << t.lastScreen();
        t.sendText(number);
        t.sendKey("Enter");
        ASSERT_TRUE(t.waitForText("(Not changed)", patience)) << t.lastScreen();
    }
    // Key 4 on the loaded Kestrel: its own notes file in the editor.
    void openKestrelNotes(TmuxSession& t) {
        t.sendText("4");
        ASSERT_TRUE(t.waitForText("KESTREL.VHN Select new file", patience)) << t.lastScreen();
        t.sendKey("Enter");
        ASSERT_TRUE(t.waitForText("F10=Done", patience)) << t.lastScreen();
    }
    // Starts a block run over DIRS.VEH on drive A: from the menu, the list
    // left as it is; `changed`: the design in memory is given up first.
    void blockRun(TmuxSession& t, bool changed = false) {
        t.sendText("%");
        if (changed) {
            ASSERT_TRUE(t.waitForText("Design not saved: load anyway?", patience)) << t.lastScreen();
            t.sendKey("Right");
            t.sendKey("Enter");
        }
        ASSERT_TRUE(t.waitForText("Select disk drive", patience)) << t.lastScreen();
        t.sendKey("Enter");
        ASSERT_TRUE(t.waitForText("Give subdirectories to resave", patience)) << t.lastScreen();
        t.sendKey("F10");
    }
    // Waits until a batch run is complete and shows the directory's designs.
    bool waitForComplete(TmuxSession& t, const std::string& directory) {
        return test::waitUntil(
            [&] {
                const std::string screen = t.capture();
                return screen.find("Complete. Press any key") != std::string::npos &&
                       screen.find(directory) != std::string::npos;
            },
            patience);
    }
};

// The notes typed for KESTREL.VHN cannot be written (the file is read-only);
// a block run then uses the editor for its list. Once the file can be
// written, key 4 shows the typed notes, not the list, and F10 writes them.
TEST_F(TypedTextTmuxTest, NotesThatCouldNotBeWrittenSurviveABlockRun) {
    fs::create_directories(dir / "empty");
    put(dir / "DIRS.VEH", "A:\\empty\r\n");
    fs::permissions(dir / "KESTREL.VHN", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    TmuxSession t(command());
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_TRUE(t.waitForText(menuTitle, patience)) << t.lastScreen();
    load(t, "1");
    openKestrelNotes(t);
    if (HasFatalFailure()) return;
    t.sendText("typed words ");
    t.sendKey("F10");
    ASSERT_TRUE(t.waitForText("Press a key", patience)) << t.lastScreen();
    t.sendText("x");
    ASSERT_TRUE(t.waitForText("(Changed)", patience)) << "kept notes are a change: " << t.lastScreen();

    blockRun(t, true);
    ASSERT_TRUE(t.waitForText("No files...", patience)) << t.lastScreen();
    ASSERT_TRUE(t.waitForText(menuTitle, patience)) << t.lastScreen();

    fs::permissions(dir / "KESTREL.VHN", fs::perms::owner_write, fs::perm_options::add);
    openKestrelNotes(t);
    if (HasFatalFailure()) return;
    EXPECT_NE(t.lastScreen().find("typed words Kestrel"), std::string::npos) << t.lastScreen();
    EXPECT_EQ(t.lastScreen().find("A:\\empty"), std::string::npos) << t.lastScreen();
    t.sendKey("F10");
    ASSERT_TRUE(t.waitForText(menuTitle, patience)) << t.lastScreen();
    const std::string notes = test::readWhole(dir / "KESTREL.VHN");
    EXPECT_EQ(notes.rfind("typed words Kestrel", 0), 0u) << notes.substr(0, 80);
    EXPECT_EQ(notes.find("empty"), std::string::npos);
}

// While a field or the notes editor takes text, a terminal made too small
// does not end the program on a typed q: the text is still there after.
TEST_F(TypedTextTmuxTest, ATooSmallTerminalNeverEndsTheProgramWhileTextIsTyped) {
    TmuxSession t(command());
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_TRUE(t.waitForText(menuTitle, patience)) << t.lastScreen();
    // A field: the standard working directory.
    t.sendText("S");
    ASSERT_TRUE(t.waitForText("Standard working directory:", patience)) << t.lastScreen();
    t.sendKey("C-y");
    t.sendText("A:\\");
    ASSERT_TRUE(t.waitForText("Standard working directory: A:\\", patience)) << t.lastScreen();
    t.resize(60, 20);
    ASSERT_TRUE(t.waitForText("(typing: Q does not quit)", patience)) << t.lastScreen();
    t.sendText("quit");
    t.resize(80, 25);
    ASSERT_TRUE(t.waitForText("Standard working directory: A:\\", patience)) << t.lastScreen();
    EXPECT_EQ(t.lastScreen().find("A:\\quit"), std::string::npos) << "keys are dropped while too small";
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Standard spec (A:\\)", patience)) << t.lastScreen();

    // The notes editor.
    load(t, "3");
    t.sendText("4");
    ASSERT_TRUE(t.waitForText("RANGER.VHN Select new file", patience)) << t.lastScreen();
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("F10=Done", patience)) << t.lastScreen();
    t.sendText("mine ");
    ASSERT_TRUE(t.waitForText("mine Ranger", patience)) << t.lastScreen();
    t.resize(60, 20);
    ASSERT_TRUE(t.waitForText("(typing: Q does not quit)", patience)) << t.lastScreen();
    t.sendText("q");
    t.resize(80, 25);
    ASSERT_TRUE(t.waitForText("mine Ranger", patience)) << t.lastScreen();
    EXPECT_NE(t.format("#{pane_dead}"), "1");
    t.sendKey("F10");
    ASSERT_TRUE(t.waitForText(menuTitle, patience)) << t.lastScreen();
    EXPECT_EQ(test::readWhole(dir / "RANGER.VHN").rfind("mine Ranger", 0), 0u);
}

// Typing the name of a file that is there asks "Overwrite file" with
// "No! Don't!" first, as picking it from the list does: Enter keeps it.
TEST_F(TypedTextTmuxTest, ATypedNameThatExistsIsAskedAsOverwriteNoFirst) {
    const std::string osprey = test::readWhole(dir / "OSPREY.VHD");
    TmuxSession t(command());
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_TRUE(t.waitForText(menuTitle, patience)) << t.lastScreen();
    t.sendText("1");
    ASSERT_TRUE(t.waitForText("Select disk drive", patience)) << t.lastScreen();
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("OSPREY.VHD", patience)) << t.lastScreen();
    t.sendKey("Home");
    t.sendText("E");
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Give new filename:", patience)) << t.lastScreen();
    t.sendText("osprey");
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Overwrite file A:\\OSPREY.VHD", patience)) << t.lastScreen();
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText(menuTitle, patience)) << t.lastScreen();
    EXPECT_EQ(test::readWhole(dir / "OSPREY.VHD"), osprey);
}

// The key that ends "Complete. Press any key" is that pause's alone: a q
// there lets the block run go on with its next directory, and Enter at the
// end brings the menu back instead of handing the design over.
TEST_F(TypedTextTmuxTest, TheKeyThatEndsAPauseIsThePausesOwn) {
    for (const char* d : {"d1", "d2", "d3"}) {
        fs::create_directories(dir / d);
        fs::copy_file(dir / "RANGER.VHD", dir / d / "RANGER.VHD");
    }
    put(dir / "DIRS.VEH", "A:\\d1\r\nA:\\d2\r\nA:\\d3\r\n");
    TmuxSession t(command());
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_TRUE(t.waitForText(menuTitle, patience)) << t.lastScreen();
    blockRun(t);
    ASSERT_TRUE(t.waitForText("Create QH feeder files", patience)) << t.lastScreen();
    t.sendKey("Enter");
    ASSERT_TRUE(waitForComplete(t, "A:\\d1\\")) << t.capture();
    t.sendText("q");
    ASSERT_TRUE(waitForComplete(t, "A:\\d2\\")) << t.capture();
    t.sendKey("Enter");
    ASSERT_TRUE(waitForComplete(t, "A:\\d3\\")) << t.capture();
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText(menuTitle, patience)) << t.lastScreen();
    EXPECT_EQ(t.lastScreen().find("quit anyway"), std::string::npos) << t.lastScreen();
    for (const char* d : {"d1", "d2", "d3"}) EXPECT_TRUE(fs::exists(dir / d / "RANGER.VHP")) << d;
    // Still running, with the last design of the run.
    EXPECT_NE(t.format("#{pane_dead}"), "1");
    EXPECT_NE(t.lastScreen().find("A:\\d3\\RANGER.VHD"), std::string::npos) << t.lastScreen();
}

// A block run in feeder mode asks for the quick-help root once and lists
// the designs of every directory in the kind indexes.
TEST_F(TypedTextTmuxTest, ABlockRunIsOneFeederRun) {
    fs::create_directories(dir / "d1");
    fs::create_directories(dir / "d3");
    fs::create_directories(dir / "qh");
    fs::copy_file(dir / "RANGER.VHD", dir / "d1" / "RANGER.VHD");
    fs::copy_file(dir / "OSPREY.VHD", dir / "d3" / "OSPREY.VHD");
    put(dir / "DIRS.VEH", "A:\\d1\r\nA:\\d3\r\n");
    TmuxSession t(command());
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_TRUE(t.waitForText(menuTitle, patience)) << t.lastScreen();
    blockRun(t);
    ASSERT_TRUE(t.waitForText("Create QH feeder files", patience)) << t.lastScreen();
    t.sendKey("Left");
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Root for QH files", patience)) << t.lastScreen();
    t.sendText("A:\\qh");
    t.sendKey("Enter");
    ASSERT_TRUE(waitForComplete(t, "A:\\d1\\")) << t.capture();
    t.sendKey("Enter");
    // No question in between: the second directory runs at once.
    ASSERT_TRUE(waitForComplete(t, "A:\\d3\\")) << t.capture();
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText(menuTitle, patience)) << t.lastScreen();
    EXPECT_NE(test::readWhole(dir / "qh" / "VEHINDV.TXT").find("Ranger"), std::string::npos);
    EXPECT_NE(test::readWhole(dir / "qh" / "VEHINDH.TXT").find("Osprey"), std::string::npos);
    const std::string feeder = test::readWhole(dir / "qh" / "VEHQH.TXT");
    EXPECT_NE(feeder.find("Ranger"), std::string::npos);
    EXPECT_NE(feeder.find("Osprey"), std::string::npos);
}

// Notes typed and kept unwritten (the file changed meanwhile, "No") are
// asked for before RETURN hands the design back; "No" keeps the menu and
// the notes.
TEST_F(TypedTextTmuxTest, ReturnAsksBeforeKeptNotesAreLost) {
    TmuxSession t(command());
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_TRUE(t.waitForText(menuTitle, patience)) << t.lastScreen();
    load(t, "1");
    openKestrelNotes(t);
    if (HasFatalFailure()) return;
    t.sendText("typed words ");
    ASSERT_TRUE(t.waitForText("typed words Kestrel", patience)) << t.lastScreen();
    put(dir / "KESTREL.VHN", "written by another program\r\n");
    t.sendKey("F10");
    ASSERT_TRUE(t.waitForText("changed since it was read", patience)) << t.lastScreen();
    t.sendKey("Enter");  // "No"
    ASSERT_TRUE(t.waitForText("the typed text is kept", patience)) << t.lastScreen();
    t.sendText("x");
    ASSERT_TRUE(t.waitForText("(Changed)", patience)) << t.lastScreen();

    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Notes not saved: hand back anyway?", patience)) << t.lastScreen();
    EXPECT_NE(t.lastScreen().find("No Yes"), std::string::npos) << t.lastScreen();
    t.sendKey("Enter");  // "No", preselected
    ASSERT_TRUE(test::waitUntil([&] { return t.capture().find("hand back anyway") == std::string::npos; }, patience))
        << t.lastScreen();
    ASSERT_TRUE(t.waitForText("(Changed)", patience)) << t.lastScreen();

    // Still kept: asked again.
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Notes not saved: hand back anyway?", patience)) << t.lastScreen();
    t.sendKey("Right");
    t.sendKey("Enter");
    ASSERT_TRUE(t.waitForText("Enter = post-design menu, Q = quit", patience)) << t.lastScreen();
    EXPECT_EQ(test::readWhole(dir / "KESTREL.VHN"), "written by another program\r\n");
}

}  // namespace
}  // namespace pd
