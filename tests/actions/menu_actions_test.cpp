// The menu's actions on the companion files and the working directory, on
// the scripted console with a temporary drive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/temp_drive.h"
#include "files/design_file.h"
#include "actions/menu_actions.h"
#include "platform/dosfs.h"
#include "handover/sample_state.h"
#include "console/scripted_console.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using test::bytesOf;
using test::putBytes;
using test::TempDir;

struct MenuActionsTest : ::testing::Test {
    TempDir drive;
    ScriptedConsole sc;
    DesignState s = sampleState();
    MenuFiles files;
    void SetUp() override {
        setDrive('T', drive.str());
        fs::copy_file(fs::path(PD_SOURCE_DIR) / "examples" / "RANGER.VHD", drive.path / "RANGER.VHD");
        fs::copy_file(fs::path(PD_SOURCE_DIR) / "examples" / "RANGER.VHN", drive.path / "RANGER.VHN");
        ASSERT_TRUE(readDesignFile(s, "T:\\RANGER.VHD"));
        deriveMenuFiles(s, files);
    }
    void TearDown() override {
        setDrive('T', std::nullopt);
        unsetenv("VISUAL");
        unsetenv("EDITOR");
    }
    bool screenHas(const std::string& text) const { return sc.screenHas(text); }
};

TEST_F(MenuActionsTest, NotesAreEditedAndSavedAndMarkTheDesignChanged) {
    s.lastKey = "4";
    s.designChanged = 0;
    sc.press("\r");  // the design's own notes file
    sc.type("Xy");
    sc.press(key::f10);
    editNotesAction(s, files);
    EXPECT_EQ(files.chosenFileName, "T:\\RANGER.VHN");
    std::string notes = bytesOf(drive / "RANGER.VHN");
    EXPECT_EQ(notes.rfind("Xy", 0), 0u) << notes.substr(0, 80);
    EXPECT_EQ(s.designChanged, 1);

    // An abandoned edit writes nothing and leaves the mark alone.
    s.designChanged = 0;
    sc.press("\r");
    sc.type("zz");
    sc.press(key::ctrlQ);
    editNotesAction(s, files);
    EXPECT_EQ(bytesOf(drive / "RANGER.VHN"), notes);
    EXPECT_EQ(s.designChanged, 0);
}

// Runs `beforeF10` when the editor is about to get F10.
struct HookConsole : ScriptedConsole {
    std::function<void()> beforeF10;
    std::string awaitKeys(const Console& model, double seconds) override {
        if (beforeF10 && !script.empty() && script.front() == key::f10) {
            beforeF10();
            beforeF10 = nullptr;
        }
        return ScriptedConsole::awaitKeys(model, seconds);
    }
};

// A notes save that fails keeps the typed text: the design is marked
// changed, and the next edit of the file starts from the kept text.
TEST_F(MenuActionsTest, ANotesSaveThatFailsKeepsTheTypedText) {
    const std::string original = bytesOf(drive / "RANGER.VHN");
    HookConsole hc;
    s.lastKey = "4";
    s.designChanged = 0;
    hc.press("\r");  // the design's own notes file
    hc.type("Xy");
    hc.press(key::f10);
    hc.press(key::right).press("\r");  // write over what is there now
    hc.press("x");                      // the key after the failure message
    // The notes file turns into a directory while the text is edited.
    hc.beforeF10 = [&] {
        fs::remove(drive / "RANGER.VHN");
        fs::create_directory(drive / "RANGER.VHN");
    };
    editNotesAction(s, files);
    EXPECT_TRUE(hc.script.empty());
    EXPECT_EQ(s.designChanged, 1);
    EXPECT_EQ(s.lineBuffer[1].substr(0, 2), "Xy");

    fs::remove(drive / "RANGER.VHN");
    putBytes(drive / "RANGER.VHN", original);
    hc.press("\r");
    hc.type("Z");
    hc.press(key::f10);
    editNotesAction(s, files);
    EXPECT_TRUE(hc.script.empty());
    std::string notes = bytesOf(drive / "RANGER.VHN");
    EXPECT_EQ(notes.substr(0, 3), "ZXy") << notes.substr(0, 80);
}

// Typed notes that are not written are kept apart from the line buffer
// (which a block run uses too) and belong to the file as it was read: a
// file changed meanwhile is written over only when the user says so.
TEST_F(MenuActionsTest, KeptNotesAreHeldApartAndNeverWriteOverAChangedFile) {
    const std::string theirs = "written by another program\r\n";
    HookConsole hc;
    s.lastKey = "4";
    s.designChanged = 0;
    hc.press("\r").type("Xy").press(key::f10);
    hc.press("\r");  // "No": the file stays as the other program wrote it
    hc.press("x");   // the key after the message
    hc.beforeF10 = [&] { putBytes(drive / "RANGER.VHN", theirs); };
    editNotesAction(s, files);
    EXPECT_TRUE(hc.script.empty());
    EXPECT_EQ(bytesOf(drive / "RANGER.VHN"), theirs);
    EXPECT_EQ(s.designChanged, 1);
    EXPECT_EQ(files.keptNotes.count("T:\\RANGER.VHN"), 1u);

    // Another use of the editor fills the line buffer.
    for (std::string& line : s.lineBuffer) line = "T:\\SOMEDIR";
    // The next edit starts from the kept text; asked again, the user writes.
    hc.press("\r").type("Z").press(key::f10).press(key::right).press("\r");
    editNotesAction(s, files);
    EXPECT_TRUE(hc.script.empty());
    const std::string notes = bytesOf(drive / "RANGER.VHN");
    EXPECT_EQ(notes.substr(0, 36), "ZXyRanger scout car, second model.  ") << notes.substr(0, 80);
    EXPECT_EQ(notes.find("SOMEDIR"), std::string::npos);
    EXPECT_TRUE(files.keptNotes.empty());

    // Kept notes of one file are never shown for another.
    hc.press("\r").type("Q").press(key::f10).press("\r").press("x");
    hc.beforeF10 = [&] { putBytes(drive / "RANGER.VHN", theirs); };
    editNotesAction(s, files);
    ASSERT_EQ(files.keptNotes.count("T:\\RANGER.VHN"), 1u);
    putBytes(drive / "OTHER.VHN", "other notes\r\n");
    files.chosenFileName = "T:\\OTHER.VHN";
    s.designFileName = "";
    hc.press("\r").press(key::f10);
    editNotesAction(s, files);
    EXPECT_TRUE(hc.script.empty());
    EXPECT_EQ(bytesOf(drive / "OTHER.VHN").substr(0, 11), "other notes");
    EXPECT_EQ(files.keptNotes.count("T:\\RANGER.VHN"), 1u);
}

TEST_F(MenuActionsTest, LongNotesGoToTheExternalEditorWithTheProfile) {
    std::string lines;
    for (int i = 1; i <= 16; ++i) lines += "line " + std::to_string(i) + "\r\n";
    putBytes(drive / "RANGER.VHN", lines);
    putBytes(drive / "editor.sh", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/editor.args\"\n");
    setenv("EDITOR", ("sh " + drive / "editor.sh").c_str(), 1);
    s.lastKey = "4";
    sc.press("\r");
    editNotesAction(s, files);
    EXPECT_EQ(s.lastKey, "$");
    // The editor gets copies of the two files under their own names.
    const std::string args = bytesOf(drive / "editor.args");
    EXPECT_NE(args.find("/RANGER.VHN "), std::string::npos) << args;
    EXPECT_TRUE(args.ends_with("/RANGER.VHP\n")) << args;
    EXPECT_EQ(bytesOf(drive / "RANGER.VHN"), lines) << "a long notes file is never cut";
}

// The external editor sees the notes in the terminal's encoding (UTF-8) and
// what it writes comes back in code page 437; a character the code page
// lacks is written as "?" and named on the prompt row.
TEST_F(MenuActionsTest, TheExternalEditorWorksInTheTerminalsEncoding) {
    putBytes(drive / "RANGER.VHN", "caf\x82\r\n");  // "café" in code page 437
    putBytes(drive / "editor.sh",
             "#!/bin/sh\ncp \"$1\" \"$(dirname \"$0\")/seen\"\nprintf '\\303\\274 \\342\\202\\254 \\342\\230\\272\\r\\n' >> \"$1\"\n");
    setenv("EDITOR", ("sh " + drive / "editor.sh").c_str(), 1);
    s.lastKey = "$";
    sc.press("\r").press("x");
    editNotesAction(s, files);
    EXPECT_TRUE(sc.script.empty());
    EXPECT_EQ(bytesOf(drive / "seen"), "caf\xc3\xa9\r\n");
    EXPECT_EQ(bytesOf(drive / "RANGER.VHN"), "caf\x82\r\n\x81 ? ?\r\n");
    const std::string prompt = sc.rowText(23) + sc.rowText(24);
    EXPECT_NE(prompt.find("U+20AC U+263A"), std::string::npos) << prompt;
    EXPECT_NE(prompt.find("RANGER.VHN"), std::string::npos) << prompt;
}

// Nothing to view or edit is said on the prompt row, until a key.
TEST_F(MenuActionsTest, NoFileAndNothingChosenOffersAnEmptyFirstOptionAndSaysSo) {
    s.designFileName = "";
    deriveMenuFiles(s, files);
    sc.press("\r");
    sc.press("x");
    viewProfileAction(s, files);
    EXPECT_EQ(files.chosenFileName, "");
    EXPECT_EQ(sc.rowText(23).rfind("No profile file", 0), 0u) << sc.rowText(23);
    for (const char* lastKey : {"4", "$"}) {
        s.lastKey = lastKey;
        sc.press("\r");
        sc.press("x");
        editNotesAction(s, files);
        EXPECT_EQ(sc.rowText(23).rfind("No notes file", 0), 0u) << sc.rowText(23);
    }
    EXPECT_TRUE(sc.script.empty());

    // A design whose profile was never written.
    s.designFileName = "T:\\RANGER.VHD";
    deriveMenuFiles(s, files);
    sc.press("\r");
    sc.press("x");
    viewProfileAction(s, files);
    EXPECT_EQ(sc.rowText(23).rfind("No profile T:\\RANGER.VHP", 0), 0u) << sc.rowText(23);
    EXPECT_TRUE(sc.script.empty());
}

// After a profile was viewed without a design file, the notes action offers
// the notes file beside it, never the profile itself.
TEST_F(MenuActionsTest, TheNotesFileIsAlwaysANotesFile) {
    putBytes(drive / "RANGER.VHP", "VEHICLE ID:     Ranger\r\n");
    const std::string profile = bytesOf(drive / "RANGER.VHP");
    s.designFileName = "";
    deriveMenuFiles(s, files);
    files.chosenFileName = "T:\\RANGER.VHP";
    sc.press("\r").press(key::escape);
    viewProfileAction(s, files);
    s.lastKey = "4";
    sc.press("\r").type("Zz").press(key::f10);
    editNotesAction(s, files);
    EXPECT_TRUE(sc.script.empty());
    EXPECT_EQ(files.chosenFileName, "T:\\RANGER.VHN");
    EXPECT_EQ(bytesOf(drive / "RANGER.VHP"), profile);
    EXPECT_EQ(bytesOf(drive / "RANGER.VHN").substr(0, 2), "Zz");
}

TEST_F(MenuActionsTest, ProfileIsShownUntilEscape) {
    putBytes(drive / "RANGER.VHP", "VEHICLE ID:     Ranger\r\nHULL:\r\n");
    sc.press("\r");
    sc.press(key::escape);
    viewProfileAction(s, files);
    EXPECT_EQ(files.chosenFileName, "T:\\RANGER.VHP");
    EXPECT_TRUE(screenHas("VEHICLE ID:     Ranger"));
}

TEST_F(MenuActionsTest, ALongProfilePathIsOfferedByItsEnd) {
    std::string deep = "T:\\" + std::string(70, 'A') + "\\TANK.VHP";
    files.chosenFileName = deep;
    s.designFileName = "";
    struct Watch : ScriptedConsole {
        std::string offer;
        std::string awaitKeys(const Console& model, double seconds) override {
            if (offer.empty()) offer = model.rowText(23);
            return ScriptedConsole::awaitKeys(model, seconds);
        }
    } watch;
    watch.press("\r").press("x");
    viewProfileAction(s, files);  // no such file: said on the prompt row
    EXPECT_EQ(files.chosenFileName, deep);
    EXPECT_EQ(watch.offer.rfind("...AAAA", 0), 0u) << watch.offer;
    EXPECT_NE(watch.offer.find("AAAA\\TANK.VHP Select new file"), std::string::npos) << watch.offer;
}

TEST_F(MenuActionsTest, StandardDirectoryTypedOrChosenFromTheSubdirectories) {
    s.standardDirectory = "T:\\";
    sc.press(key::ctrlY);  // an empty answer
    sc.press("\r");
    standardDirectoryAction(s);
    EXPECT_EQ(s.standardDirectory, "\\");
    EXPECT_TRUE(screenHas("Enter ? to list directories below current"));

    fs::create_directories(drive.path / "alpha");
    fs::create_directories(drive.path / "Beta");
    s.standardDirectory = "T:";
    sc.type("?");
    sc.press("\r");
    sc.press(key::home);  // ALPHA
    sc.press(key::down);  // BETA
    sc.press("\r");
    standardDirectoryAction(s);
    EXPECT_TRUE(screenHas("Select subdirectory"));
    EXPECT_EQ(s.standardDirectory, "T:\\BETA\\");

    s.standardDirectory = "T:\\";
    sc.type("?");
    sc.press("\r");
    sc.press("\r");  // "Keep current" is preselected
    standardDirectoryAction(s);
    EXPECT_EQ(s.standardDirectory, "T:\\");
}

TEST_F(MenuActionsTest, DirectoryBatchOverATypedSpec) {
    fs::create_directories(drive.path / "empty");
    sc.press(key::ctrlY);
    sc.type("T:\\empty");
    sc.press("\r");
    directoryBatchAction(s);
    EXPECT_TRUE(screenHas("No files..."));
}

}  // namespace
}  // namespace pd
