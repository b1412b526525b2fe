#include "shell/menu.h"

#include <algorithm>

#include "calc/calculate.h"
#include "files/design_file.h"
#include "standutl/file_selector.h"
#include "actions/batch_run.h"
#include "screens/features_view.h"
#include "actions/file_prompts.h"
#include "actions/menu_actions.h"
#include "actions/save_design.h"
#include "screens/heading.h"
#include "screens/screen_progress.h"
#include "console/console.h"
#include "console/key_table.h"
#include "files/description.h"
#include "standutl/helpers.h"
#include "standutl/option_chooser.h"
#include "format/texts.h"

namespace pd {

namespace {

// An empty first item, the key in the zone at column 15, the action at column 29.
void menuKeyItem(std::string_view keyText, std::string_view action, Ending ending = Ending::LineEnd) {
    printText("", Ending::NextZone);
    printText(keyText, Ending::NextZone);
    printText(action, ending);
}

// "(", the name in colour 3 and ")", then the line end. A name too long for
// the rest of the row is shortened in its middle, so that the row never runs
// on into the next one.
void nameInBrackets(const std::string& name) {
    setColour(7);
    printText("(", Ending::None);
    setColour(3);
    const int room = std::max(0, screenColumns - cursorColumn());
    printText(middleShortened(name, static_cast<std::size_t>(room)), Ending::None);
    setColour(7);
    printText(")");
}

// The bracketed name after an action, when the design has a file.
void bracketedName(const DesignState& s, const std::string& name) {
    if (!s.designFileName.empty()) {
        nameInBrackets(name);
    } else {
        printText("");
    }
}

}  // namespace

void drawMenu(DesignState& s, const MenuFiles& files) {
    clearScreen();
    drawHeading(s, checkLimits(s));
    centreTitle("Vehicle Design Post-Design Menu", 5, 2);
    printText("");

    setColour(7);
    printText("Name: ", Ending::None);
    setColour(3);
    printText(s.designName, Ending::NextZone);
    if (s.designChanged == 1) {
        setColour(4);
        printText("(Changed)");
    } else {
        setColour(2);
        printText("(Not changed)");
    }
    setColour(3);
    printText("");

    printText("", Ending::NextZone);
    printText("Press", Ending::NextZone);
    printText("Action");

    setColour(7);
    menuKeyItem("1", "Save design & profile");
    menuKeyItem("2", "Load design");
    menuKeyItem("3", "VIEW profile ", Ending::None);
    bracketedName(s, files.profileFileName);
    menuKeyItem("4", "Edit notes (S-4=SEDT) ", Ending::None);
    bracketedName(s, files.notesFileName);
    menuKeyItem("5", "Load-Calc-Save all in directory (%=block");
    printText("");

    if (!s.designFileName.empty()) {
        setColour(7);
        menuKeyItem("R", "Auto Resave ", Ending::None);
        nameInBrackets(s.designFileName);
    } else {
        setColour(8);
        menuKeyItem("R", "Auto Resave");
    }

    setColour(7);
    if (!s.standardDirectory.empty()) {
        menuKeyItem("S", "Standard spec ", Ending::None);
        nameInBrackets(s.standardDirectory);
    } else {
        menuKeyItem("S", "Standard spec");
    }

    setColour(7);
    menuKeyItem("F", "SEE FEATURES");
    menuKeyItem("SPACE", "Recalculate");
    printText("");
    menuKeyItem("RETURN", "Main Menu");
    menuKeyItem("Q", "Quit");
}

namespace {

// Runs one menu action. A file that cannot be read or written is told on the
// prompt row; the design in memory stays as it was.
template <typename Action>
void guarded(Action action) {
    try {
        action();
    } catch (const DesignFileError& e) {
        showDesignFileError(e);
    } catch (const ProgramEnd&) {
        throw;
    } catch (const std::exception& e) {
        showPromptError(e.what());
    }
}

const std::string_view notesNotSavedQuestion = "Notes not saved: hand back anyway?";

}  // namespace

void runPostDesignMenu(DesignState& s, const HandBack& handBack) {
    MenuFiles files;
    for (;;) {
        deriveMenuFiles(s, files);
        // Notes typed and not written count as a change: Q asks before they
        // are lost, and so does every action that replaces the design.
        if (!files.keptNotes.empty()) s.designChanged = 1;
        drawMenu(s, files);
        std::string choice = getMenuKey(s, menuKeys());
        s.lastKey = choice;
        if (choice == "\r") {
            // The main program takes the design but not notes that were
            // typed and not written: they would be lost, so ask first.
            if (!files.keptNotes.empty() && !askNoFirst(s, notesNotSavedQuestion)) continue;
            bool handedBack = !handBack;
            if (handBack) guarded([&] {
                handBack(s);
                handedBack = true;
            });
            if (handedBack) return;
            continue;
        }
        ScreenProgress progress;
        if (choice == " ") {
            calculateDesign(s, 0, progress);
        } else if (choice == "1") {
            guarded([&] { saveDesign(s, "", 0, progress); });
        } else if (choice == "R") {
            if (!s.designFileName.empty()) guarded([&] { saveDesign(s, s.designFileName, 0, progress); });
        } else if (choice == "2") {
            // A load, a batch and a block run each replace the design in memory.
            if (mayReplaceDesign(s, loadQuestion))
                guarded([&] { readDesignFile(s, "", progress, fileSelectorChooser(s, fileDescriptionOf)); });
        } else if (choice == "3") {
            guarded([&] { viewProfileAction(s, files); });
        } else if (choice == "4" || choice == "$") {
            guarded([&] { editNotesAction(s, files); });
        } else if (choice == "5") {
            if (mayReplaceDesign(s, loadQuestion)) guarded([&] { directoryBatchAction(s); });
        } else if (choice == "%") {
            if (mayReplaceDesign(s, loadQuestion)) guarded([&] { blockRun(s); });
        } else if (choice == "S") {
            guarded([&] { standardDirectoryAction(s); });
        } else if (choice == "F") {
            showFeatures(s);
        }
    }
}

}  // namespace pd
