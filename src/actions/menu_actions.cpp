#include "actions/menu_actions.h"

#include "actions/batch_run.h"
#include "platform/dosfs.h"
#include "terminal/programs.h"
#include "screens/heading.h"
#include "console/console.h"
#include "standutl/field_editor.h"
#include "standutl/file_selector.h"
#include "files/description.h"
#include "format/texts.h"
#include "standutl/helpers.h"
#include "standutl/list_selector.h"
#include "standutl/option_chooser.h"
#include "standutl/text_viewer.h"
#include "notes/notes_editor.h"

namespace pd {

namespace {

const std::string keepCurrent = "Keep current";

// Offers the companion file and "Select new file"; false when the user
// chose a new file and then none.
bool chooseCompanion(DesignState& s, MenuFiles& files, const std::string& title, const std::string& extension) {
    // A long path is shown by its end: the prompt row cannot take more, and
    // only the number of the option chosen is used.
    const std::string newFile = "/Select new file";
    std::string shown = files.chosenFileName;
    const std::size_t room = longestOptionsText - newFile.size();
    if (shown.size() > room) shown = "..." + shown.substr(shown.size() - (room - 3));
    s.optionNumber = 1;
    chooseOption(s, shown + newFile);
    if (s.optionNumber != 2) return true;
    std::string confirm = "N";
    files.chosenFileName = selectFile(s, title, "A:\\", extension, confirm, fileDescriptionOf);
    return !files.chosenFileName.empty();
}

// The notes file and the profile file in the external editor.
void runExternalEditor(const MenuFiles& files) {
    std::vector<std::string> hostFiles{hostPathOf(files.chosenFileName)};
    if (!files.profileFileName.empty()) hostFiles.push_back(hostPathOf(files.profileFileName));
    runEditor(hostFiles);
}

// The subdirectories of the standard working directory to choose from;
// returns the new value.
std::string chooseSubdirectory(DesignState& s) {
    std::string& directory = s.standardDirectory;
    directory = directoryWithBackslash(directory);
    std::string options;
    int n = 0;
    for (std::string name = findFirstFile(directory + "*."); !name.empty(); name = findNextFile()) {
        options += name + "/";
        ++n;
    }
    options += keepCurrent;
    showSkippedNames();
    clearScreen();
    drawHeading(s, checkLimits(s));
    locate(6, 20);
    setColour(3);
    printText("Select subdirectory");
    setColour(7);
    s.optionNumber = static_cast<float>(n + 1);
    chooseFromList(s, options, 7, 20, 0);
    // PgUp and PgDn leave with the highlighted entry, which may be "Keep current".
    if (s.optionNumber == n + 1 || s.resultText == keepCurrent) return directory;
    return directory + withoutTrailingBlanks(s.resultText) + "\\";
}

}  // namespace

void viewProfileAction(DesignState& s, MenuFiles& files) {
    if (!s.designFileName.empty()) files.chosenFileName = files.profileFileName;
    if (!chooseCompanion(s, files, "Select profile file to view", "VHP")) return;
    viewTextFile(s, files.chosenFileName);
}

void editNotesAction(DesignState& s, MenuFiles& files) {
    if (!s.designFileName.empty()) files.chosenFileName = files.notesFileName;
    if (!chooseCompanion(s, files, "Select notes file for " + fixedText(s.designName, designNameWidth), "VHN"))
        return;
    // Without a file name there is nothing to load or to save to.
    if (files.chosenFileName.empty()) return;
    try {
        if (s.lastKey != "$") {
            const int lines = 15;
            const bool unsaved = files.unsavedNotesFileName == files.chosenFileName;
            if (unsaved)
                s.resultText = "";
            else
                loadText(s, files.chosenFileName, lines);
            if (s.resultText == "OVERFLOW") {
                // A longer notes file is never cut: the external editor takes it.
                s.lastKey = "$";
            } else {
                clearScreen();
                drawHeading(s, checkLimits(s));
                editText(s, lines, 5, 1, 80);
                try {
                    saveText(s, files.chosenFileName, lines);
                    files.unsavedNotesFileName.clear();
                } catch (const std::exception&) {
                    // The typed text stays in the line buffer for the next edit.
                    files.unsavedNotesFileName = files.chosenFileName;
                    s.designChanged = 1;
                    throw;
                }
            }
        }
        if (s.lastKey == "$") runExternalEditor(files);
    } catch (const std::exception& e) {
        showPromptError(e.what());
        return;
    }
    if (s.resultText != "ABANDONED") s.designChanged = 1;
}

void directoryBatchAction(DesignState& s) {
    clearPromptLine();
    printText("Give directory spec ", Ending::None);
    std::string field = fixedText(s.standardDirectory, 50);
    std::string directory = editField(s, field, 0, 0);
    batchRun(s, directory);
}

void standardDirectoryAction(DesignState& s) {
    locate(22, 1);
    printText(std::string(screenColumns, ' '), Ending::None);
    locate(22, 1);
    printText("Enter ? to list directories below current");
    clearPromptLine();
    printText("Standard working directory: ", Ending::None);
    std::string field = s.standardDirectory + std::string(25, ' ');
    std::string value = editField(s, field, 0, 0);
    if (!value.empty() && value[0] == '?') value = chooseSubdirectory(s);
    if (value.empty() || value.back() != '\\') value += '\\';
    s.standardDirectory = value;
}

}  // namespace pd
