#include "actions/menu_actions.h"

#include "actions/batch_run.h"
#include "actions/external_editor.h"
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
#include "profile/profile_writer.h"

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

// The name with the action's extension: a profile name offered for notes
// becomes the notes file beside it, and the other way round.
std::string companionOf(const std::string& name, const std::string& extension) {
    if (name.size() < 4) return name;
    const std::string ending = upperCase(name.substr(name.size() - 4));
    if (ending == "." + extension) return name;
    if (ending != ".VHN" && ending != ".VHP") return name;
    return withExtension(name, extension);
}

constexpr int notesLines = 15;
const std::string notesChangedQuestion = "Notes file changed since it was read: write over it?";

using KeptNotes = MenuFiles::KeptNotes;

// The notes file's lines as the editor reads them, with the reader's status.
void readNotesFile(const std::string& fileName, std::vector<std::string>& lines, std::string& status) {
    ConsoleValues reader;
    loadText(reader, fileName, notesLines);
    lines.assign(reader.lineBuffer.begin() + 1, reader.lineBuffer.begin() + 1 + notesLines);
    status = reader.resultText;
}

// Whether the file is no longer as it was read. One that cannot be read now
// is left to the save, which says why it cannot be written either.
bool notesFileChanged(const KeptNotes& read) {
    try {
        std::vector<std::string> lines;
        std::string status;
        readNotesFile(read.fileName, lines, status);
        return lines != read.fileLines || status != read.fileStatus;
    } catch (const std::exception&) {
        return false;
    }
}

// The internal editor on the notes file, starting from the text kept for it
// when there is one. False when the file is too long for it (the external
// editor takes it). Typed text that is not written stays kept.
bool editNotesHere(DesignState& s, MenuFiles& files) {
    KeptNotes typed;
    typed.fileName = files.chosenFileName;
    const auto kept = files.keptNotes.find(typed.fileName);
    if (kept != files.keptNotes.end()) {
        typed = kept->second;
    } else {
        readNotesFile(typed.fileName, typed.fileLines, typed.fileStatus);
        if (typed.fileStatus == "OVERFLOW") return false;
        typed.lines = typed.fileLines;
    }
    if (s.lineBuffer.size() < notesLines + 1) s.lineBuffer.resize(notesLines + 1);
    std::copy(typed.lines.begin(), typed.lines.end(), s.lineBuffer.begin() + 1);
    clearScreen();
    drawHeading(s, checkLimits(s));
    editText(s, notesLines, 5, 1, 80);
    if (s.resultText == "ABANDONED") {
        files.keptNotes.erase(typed.fileName);
        return true;
    }
    typed.lines.assign(s.lineBuffer.begin() + 1, s.lineBuffer.begin() + 1 + notesLines);
    auto keep = [&] {
        files.keptNotes[typed.fileName] = typed;
        s.designChanged = 1;
    };
    // A file written meanwhile (another program, the external editor) is
    // written over only when the user says so.
    if (notesFileChanged(typed) && !askNoFirst(s, notesChangedQuestion)) {
        keep();
        showPromptError("Notes not written: the typed text is kept for the next edit of " + typed.fileName);
        s.resultText = "ABANDONED";
        return true;
    }
    try {
        saveText(s, typed.fileName, notesLines);
    } catch (const std::exception&) {
        keep();
        throw;
    }
    files.keptNotes.erase(typed.fileName);
    return true;
}

// The notes file and the profile file in the external editor, in the
// terminal's encoding; characters the code page cannot keep are named.
void runExternalEditor(const MenuFiles& files) {
    std::vector<std::string> dosFiles{files.chosenFileName};
    if (!files.profileFileName.empty()) dosFiles.push_back(files.profileFileName);
    const std::string lost = lostCharactersMessage(editInTerminalEncoding(dosFiles));
    if (!lost.empty()) showPromptError(lost, 4);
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
    files.chosenFileName = companionOf(files.chosenFileName, "VHP");
    if (!chooseCompanion(s, files, "Select profile file to view", "VHP")) return;
    if (files.chosenFileName.empty()) {
        showPromptError("No profile file: the design has no file; choose one with Select new file");
        return;
    }
    if (!fileExists(files.chosenFileName)) {
        showPromptError("No profile " + files.chosenFileName + ": save the design (1) to write it");
        return;
    }
    viewTextFile(s, files.chosenFileName);
}

void editNotesAction(DesignState& s, MenuFiles& files) {
    if (!s.designFileName.empty()) files.chosenFileName = files.notesFileName;
    // The file offered is always a notes file, also after a profile was viewed.
    files.chosenFileName = companionOf(files.chosenFileName, "VHN");
    if (!chooseCompanion(s, files, "Select notes file for " + fixedText(s.designName, designNameWidth), "VHN"))
        return;
    // Without a file name there is nothing to load or to save to.
    if (files.chosenFileName.empty()) {
        showPromptError("No notes file: the design has no file; choose one with Select new file");
        return;
    }
    try {
        if (s.lastKey != "$" && !editNotesHere(s, files)) s.lastKey = "$";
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
    // Esc abandons the question and runs nothing.
    if (s.resultText == "ESC") return;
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
