#include "actions/batch_run.h"

#include <cctype>
#include <filesystem>

#include "actions/command_design.h"
#include "actions/limit_texts.h"
#include "files/design_file.h"
#include "actions/save_design.h"
#include "platform/dosfs.h"
#include "platform/host_names.h"
#include "platform/printer.h"
#include "format/numbers.h"
#include "profile/quickhelp.h"
#include "screens/heading.h"
#include "screens/screen_progress.h"
#include "console/console.h"
#include "design/codes.h"
#include "format/texts.h"
#include "standutl/helpers.h"
#include "standutl/option_chooser.h"
#include "notes/notes_editor.h"

namespace pd {

namespace {

struct BatchEntry {
    std::string fileName;
    bool ok = false;
    bool failed = false;  // the file could not be read or written
};

// The list of the designs done so far; invalid ones also go to the printer.
void drawBatchList(DesignState& s, const std::vector<BatchEntry>& done, std::size_t total) {
    clearScreen();
    drawHeading(s);
    std::string printerTrouble;
    for (std::size_t k = 0; k < done.size(); ++k) {
        printText(printedNumber(static_cast<int>(k + 1)) + "of" + printedNumber(static_cast<int>(total)),
                  Ending::NextZone);
        printText(done[k].fileName + (done[k].failed ? " failed" : " done"), Ending::NextZone);
        if (done[k].ok) {
            printText(std::string(1, checkMark));
        } else {
            printText("No");
            try {
                printToPrinter({done[k].fileName + "not ok"});
            } catch (const std::exception& e) {
                printerTrouble = e.what();
            }
        }
    }
    // A printer that is not ready is told, and the run goes on.
    if (!printerTrouble.empty()) {
        int row = cursorRow();
        int column = cursorColumn();
        locate(23, 1);
        printText(("Printer: " + printerTrouble).substr(0, screenColumns - 1), Ending::None);
        locate(row, column);
    }
}

void showFailure(const std::string& message) {
    int row = cursorRow();
    int column = cursorColumn();
    locate(24, 1);
    printText(message.substr(0, screenColumns - 1), Ending::None);
    locate(row, column);
}

}  // namespace

std::string batchDirectory(std::string directorySpec) { return directoryWithBackslash(directorySpec); }

std::vector<std::string> batchFileNames(const std::string& directory) {
    std::vector<std::string> names;
    for (std::string name = findFirstFile(directory + "*.VHD"); !name.empty(); name = findNextFile())
        names.push_back(directory + name);
    return names;
}

bool resaveDesign(DesignState& s, const std::string& fileName, float feederFlag, CalcProgress& progress) {
    s.lastKey = "AUTOSAVE";
    if (!readDesignFile(s, fileName, progress))
        throw DesignFileError(fileName, 0, "a design file", "no such file");
    calculateDesign(s, 0, progress);
    clearScreen();
    drawHeading(s);
    bool ok = s.designValid == 1;
    saveDesign(s, fileName, feederFlag, progress);
    return ok;
}

void batchRun(DesignState& s, const std::string& directorySpec) {
    const std::string directory = batchDirectory(directorySpec);
    const std::vector<std::string> files = batchFileNames(directory);
    showSkippedNames();
    if (files.empty()) {
        clearScreen();
        printText("");
        printText("No files...");
        pause(2);
        return;
    }
    s.optionNumber = 2;
    chooseOption(s, "Create QH feeder files/Do not create");
    const float feederFlag = s.optionNumber;
    if (feederFlag == 1) startFeederRun(s);

    ScreenProgress progress;
    std::vector<BatchEntry> done;
    for (const std::string& file : files) {
        BatchEntry entry{file};
        std::string failure;
        try {
            entry.ok = resaveDesign(s, file, feederFlag, progress);
        } catch (const std::exception& e) {
            // A file that cannot be read or written is reported; the run goes on.
            entry.failed = true;
            failure = e.what();
        }
        done.push_back(entry);
        drawBatchList(s, done, files.size());
        if (!failure.empty()) showFailure(failure);
        pause(1);
    }
    if (feederFlag == 1) finishFeederRun(s);
    printText("    Complete. Press any key");
    pause(10);
}

void blockRun(DesignState& s) {
    clearScreen();
    drawHeading(s);
    locate(20, 1);
    printText("Select disk drive");
    const std::string& standard = s.standardDirectory;
    char letter = standard.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(standard[0])));
    s.optionNumber = letter >= 'A' && letter <= 'Z' ? static_cast<float>(letter - 'A' + 1) : 0;
    chooseOption(s, "A/B/C/D/E/F/G/H/I/J/K/L/M/N/O/P/Q/R/S/T/U/V/W/X/Y/Z");
    const std::string listFile = s.resultText + ":\\DIRS.VEH";

    const std::size_t listLines = 15;
    if (s.lineBuffer.size() < listLines + 1) s.lineBuffer.resize(listLines + 1);
    if (fileExists(listFile)) {
        for (std::size_t j = 1; j <= listLines; ++j) s.lineBuffer[j] = "";
        DosFile file = openFile(listFile, FileMode::Read);
        // Lines beyond the buffer are read past: only the first ones are run.
        for (std::size_t j = 1; !atEnd(file); ++j) {
            std::string line = readLine(file);
            if (j < s.lineBuffer.size()) s.lineBuffer[j] = line;
        }
        closeFile(file);
    }
    centreTitle("Give subdirectories to resave", 5, 2);
    editText(s, 10, 7, 1, 80);
    for (std::size_t j = 1; j <= listLines; ++j) {
        std::string directory = withoutTrailingBlanks(s.lineBuffer[j]);
        if (!directory.empty()) batchRun(s, directory);
    }
}

int resaveDirectories(DesignState& s, const std::vector<std::string>& hostDirectories,
                      const std::string& feederRoot, std::ostream& out, std::ostream& err) {
    int status = 0;
    CalcProgress silent;
    for (const std::string& host : hostDirectories) {
        std::optional<std::string> dos = commandDosPath(host, err);
        if (!dos) {
            status = 1;
            continue;
        }
        std::vector<std::string> files;
        try {
            std::error_code ec;
            if (!std::filesystem::is_directory(hostPathOf(*dos), ec)) {
                err << "postdesign: " << host << ": no such directory\n";
                status = 1;
                continue;
            }
            files = batchFileNames(batchDirectory(*dos));
            for (const std::string& skipped : takeSkippedNames()) err << "postdesign: " << skippedNameMessage(skipped) << "\n";
        } catch (const std::exception& e) {
            err << "postdesign: " << e.what() << "\n";
            status = 1;
            continue;
        }
        if (files.empty()) {
            out << "No files... " << host << "\n";
            continue;
        }
        const float feederFlag = feederRoot.empty() ? 2 : 1;
        try {
            if (feederFlag == 1) startFeederRun(s, feederRoot);
        } catch (const std::exception& e) {
            err << "postdesign: " << e.what() << "\n";
            status = 1;
            continue;
        }
        for (std::size_t k = 0; k < files.size(); ++k) {
            out << (k + 1) << " of " << files.size() << " " << files[k] << " " << std::flush;
            try {
                out << (resaveDesign(s, files[k], feederFlag, silent) ? "ok" : "not ok" + brokenLimitsNote(s)) << "\n";
            } catch (const std::exception& e) {
                out << "failed\n";
                err << "postdesign: " << e.what() << "\n";
                status = 1;
            }
        }
        try {
            if (feederFlag == 1) finishFeederRun(s);
        } catch (const std::exception& e) {
            err << "postdesign: " << e.what() << "\n";
            status = 1;
        }
    }
    return status;
}

}  // namespace pd
