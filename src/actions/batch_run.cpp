#include "actions/batch_run.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <optional>

#include "actions/command_design.h"
#include "actions/limit_texts.h"
#include "actions/lock_waits.h"
#include "console/console.h"
#include "design/codes.h"
#include "format/columns.h"
#include "format/numbers.h"
#include "format/texts.h"
#include "notes/notes_editor.h"
#include "platform/dosfs.h"
#include "platform/interruption.h"
#include "platform/host_names.h"
#include "platform/printer.h"
#include "profile/quickhelp.h"
#include "screens/heading.h"
#include "screens/screen_progress.h"
#include "actions/file_prompts.h"
#include "standutl/helpers.h"
#include "standutl/option_chooser.h"

namespace pd {

namespace {

// ---------------------------------------------------------------- the screen list

constexpr int listTop = 5;
constexpr int listBottom = 22;
constexpr int printerRow = 23;
constexpr std::size_t rowWidth = screenColumns - 1;
constexpr std::size_t failureRows = 6;

void padToNextZone(std::string& line) {
    const int column = static_cast<int>(line.size()) + 1;
    line.append(static_cast<std::size_t>(nextZoneStart(column) - column), ' ');
}

// "<k>of<n>", the file with "done" or "failed", and the check mark, or "No"
// for a design over its limits, each in its print zone, with the file name
// of the given width.
std::string listLine(const BatchDesign& d, const std::string& fileName) {
    std::string line = printedNumber(static_cast<int>(d.number)) + "of" + printedNumber(static_cast<int>(d.total));
    padToNextZone(line);
    line += fileName + (d.failed ? " failed" : " done");
    if (!d.failed) {
        padToNextZone(line);
        line += d.ok ? std::string(1, checkMark) : std::string("No");
    }
    return line;
}

// The line within one row: a long path loses its middle, so that the file
// name, "done" and the verdict always show.
std::string listLine(const BatchDesign& d) {
    std::string line = listLine(d, d.fileName);
    for (std::size_t width = d.fileName.size(); line.size() > rowWidth && width > 4;) {
        width -= std::min(width - 4, std::max<std::size_t>(1, line.size() - rowWidth));
        line = listLine(d, middleShortened(d.fileName, width));
    }
    return line.substr(0, rowWidth);
}

// The run's screen: the heading, the designs done so far (the last ones
// when they do not all fit below the heading), the failures of the run
// below them, and the printer's trouble on the prompt row. A redraw draws
// only what is on the screen.
struct BatchScreen {
    DesignState& s;
    std::vector<BatchDesign> done;
    std::vector<std::string> failures;
    std::string printerTrouble;
    bool complete = false;

    void start() {
        done.clear();
        failures.clear();
        complete = false;
    }

    // The failure rows: each message on one or two rows, the latest ones,
    // with a count of those left out.
    std::vector<std::string> failureLines() const {
        std::vector<std::string> lines;
        std::size_t shown = 0;
        for (std::size_t i = failures.size(); i-- > 0;) {
            // Wrapped as the prompt rows wrap a message: at blanks, a long
            // path shortened in its middle, the reason at its end kept.
            const std::vector<std::string> rows = promptRowLines(failures[i], "");
            const std::size_t room = failureRows - (i > 0 ? 1 : 0);
            if (lines.size() + rows.size() > room) break;
            lines.insert(lines.begin(), rows.begin(), rows.end());
            ++shown;
        }
        if (shown < failures.size())
            lines.insert(lines.begin(), std::to_string(failures.size() - shown) + " more failed, not shown");
        return lines;
    }

    void draw() {
        clearScreen();
        drawHeading(s, checkLimits(s));
        std::vector<std::string> tail = failureLines();
        if (complete) tail.push_back("    Complete. Press any key");
        const std::size_t rows = static_cast<std::size_t>(listBottom - listTop + 1) - tail.size();
        const std::size_t first = done.size() > rows ? done.size() - rows : 0;
        int row = listTop;
        for (std::size_t k = first; k < done.size(); ++k) {
            locate(row++, 1);
            printText(listLine(done[k]), Ending::None);
        }
        for (const std::string& line : tail) {
            locate(row++, 1);
            printText(line.substr(0, screenColumns), Ending::None);
        }
        // A printer that is not ready is told, and the run goes on.
        if (!printerTrouble.empty()) {
            const std::vector<std::string> rows = promptRowLines("Printer: " + printerTrouble, "");
            for (std::size_t r = 0; r < rows.size(); ++r) {
                locate(printerRow + static_cast<int>(r), 1);
                printText(rows[r].substr(0, rowWidth), Ending::None);
            }
        }
        locate(row, 1);
    }

    void designDone(const BatchDesign& d) {
        done.push_back(d);
        if (d.failed) failures.push_back(d.failure);
        // A design over its limits goes to the printer once, when it is done.
        if (!d.ok && !d.failed) {
            try {
                printToPrinter({d.fileName + "not ok"});
                printerTrouble.clear();
            } catch (const std::exception& e) {
                printerTrouble = e.what();
            }
        }
        draw();
        pause(1);
    }
};

BatchFrontEnd screenFrontEnd(DesignState& s, BatchScreen& screen, CalcProgress& progress) {
    BatchFrontEnd front;
    front.progress = &progress;
    front.heading = drawHeading;
    front.directoryOf = [&screen](const std::string& spec) {
        screen.start();
        return std::optional<std::string>(batchDirectory(spec));
    };
    front.listed = [] { showSkippedNames(); };
    front.noFiles = [](const std::string&) {
        clearScreen();
        printText("");
        printText("No files...");
        pause(2);
    };
    front.chooseFeeder = [&s] {
        s.optionNumber = 2;
        chooseOption(s, "Create QH feeder files/Do not create");
        return s.optionNumber;
    };
    front.feederRootAnswer = [&s] { return askFeederRoot(s); };
    front.lockWait = screenLockWait();
    front.designStarted = [](const BatchDesign&) {};
    front.designDone = [&screen](const BatchDesign& d) { screen.designDone(d); };
    front.failed = [&screen](const std::string& message) {
        screen.failures.push_back(message);
        screen.draw();
    };
    front.directoryDone = [&screen] {
        screen.complete = true;
        screen.draw();
        pause(10);
    };
    return front;
}

// "interrupted after N of M designs"; only "interrupted" when no directory was begun.
std::string interruptedText(std::size_t done, std::size_t total) {
    if (total == 0) return "interrupted";
    return "interrupted after " + std::to_string(done) + " of " + std::to_string(total) + " designs";
}

void runOnScreen(DesignState& s, const std::vector<std::string>& specs) {
    BatchScreen screen{s, {}, {}, {}, false};
    // Each design shows the run's screen; the calculations' screens only
    // when a design takes a while (a few a second at the most).
    ScreenProgress progress(0.25);
    // A signal (SIGTERM, SIGHUP) ends the run after the design in progress,
    // with its files written, and then the program.
    InterruptionGuard guard;
    BatchFrontEnd front = screenFrontEnd(s, screen, progress);
    std::optional<std::string> stop;
    front.stopRequested = [] { return interruptingSignal() != 0; };
    front.interrupted = [&stop](std::size_t done, std::size_t total) { stop = interruptedText(done, total); };
    const int status = runBatch(s, specs, front);
    // A signal after the last design ends nothing that was left to do.
    const int signal = interruptingSignal();
    if (signal != 0 && (stop || status != 0)) throw ProgramEnd{128 + signal, stop.value_or("interrupted")};
    clearInterruption();
}

// ---------------------------------------------------------------- the command's lines

// The progress line: "  <k>/<n>  <file>", kept within one row.
std::string progressText(const BatchDesign& d) {
    std::string text = "  " + std::to_string(d.number) + "/" + std::to_string(d.total) + "  ";
    std::string file = d.fileName;
    if (text.size() + file.size() > rowWidth) {
        const std::size_t keep = rowWidth > text.size() + 3 ? rowWidth - text.size() - 3 : 0;
        file = "..." + file.substr(file.size() - std::min(keep, file.size()));
    }
    return text + file;
}

struct ResaveLines {
    std::ostream& out;
    std::ostream& err;
    ResaveProgress progress;
    std::size_t shown = 0;  // the length of the progress line on the terminal

    void showProgress(const std::string& text) {
        if (!progress.out) return;
        *progress.out << '\r' << text << std::string(shown > text.size() ? shown - text.size() : 0, ' ') << '\r'
                      << text << std::flush;
        shown = text.size();
    }
    void clearProgress() {
        if (!progress.out || shown == 0) return;
        *progress.out << '\r' << std::string(shown, ' ') << '\r' << std::flush;
        shown = 0;
    }
    void line(const std::string& text) {
        if (progress.sharesOutput) clearProgress();
        out << text << "\n" << std::flush;
    }
    void error(const std::string& message) {
        clearProgress();
        err << "postdesign: " << message << "\n" << std::flush;
    }
};

// The host names of the designs of the directory being run: the directory
// as given on the command line followed by the file's name.
struct HostNames {
    std::string dosDirectory;  // with its closing "\\"
    std::string hostDirectory;

    std::string hostName(const std::string& dosFile) const {
        if (dosDirectory.empty() || dosFile.rfind(dosDirectory, 0) != 0) return dosFile;
        std::string host = hostDirectory;
        if (!host.empty() && host.back() != '/') host += '/';
        return host + dosFile.substr(dosDirectory.size());
    }
    // The design with its file named so, in its failure as well.
    BatchDesign of(const BatchDesign& d) const {
        BatchDesign named = d;
        named.fileName = hostName(d.fileName);
        if (d.failure.rfind(d.fileName, 0) == 0) named.failure = named.fileName + d.failure.substr(d.fileName.size());
        return named;
    }
};

}  // namespace

std::string resaveLine(const BatchDesign& d) {
    std::string verdict = d.failed ? "failed" : d.ok ? "ok" : "not ok";
    return std::to_string(d.number) + " of " + std::to_string(d.total) + " " + d.fileName + " " + verdict;
}

void batchRun(DesignState& s, const std::string& directorySpec) { runOnScreen(s, {directorySpec}); }

std::vector<std::string> readDirectoryList(const std::string& listFile, std::size_t lines, std::size_t* fileLines) {
    std::vector<std::string> listed;
    std::size_t count = 0;
    if (fileExists(listFile)) {
        DosFile file = openFile(listFile, FileMode::Read);
        // Lines beyond the list are read past (and counted): only the first ones are run.
        while (!atEnd(file)) {
            std::string line = readLine(file);
            if (listed.size() < lines) listed.push_back(std::move(line));
            ++count;
        }
        closeFile(file);
    }
    if (fileLines) *fileLines = count;
    return listed;
}

void blockRun(DesignState& s) {
    clearScreen();
    drawHeading(s, checkLimits(s));
    locate(20, 1);
    printText("Select disk drive");
    const std::string& standard = s.standardDirectory;
    char letter = standard.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(standard[0])));
    s.optionNumber = letter >= 'A' && letter <= 'Z' ? static_cast<float>(letter - 'A' + 1) : 0;
    chooseOption(s, "A/B/C/D/E/F/G/H/I/J/K/L/M/N/O/P/Q/R/S/T/U/V/W/X/Y/Z");
    const std::string listFile = s.resultText + ":\\DIRS.VEH";

    // The list starts empty, or as DIRS.VEH has it.
    const std::size_t listLines = 15;
    if (s.lineBuffer.size() < listLines + 1) s.lineBuffer.resize(listLines + 1);
    std::size_t fileLines = 0;
    const std::vector<std::string> listed = readDirectoryList(listFile, listLines, &fileLines);
    for (std::size_t j = 1; j <= listLines; ++j) s.lineBuffer[j] = "";
    for (std::size_t j = 1; j <= listed.size(); ++j) s.lineBuffer[j] = listed[j - 1];
    // The drive choice leaves the screen before the list is edited.
    for (int row = 20; row <= 24; ++row) {
        locate(row, 1);
        printText(std::string(rowWidth, ' '), Ending::None);
    }
    centreTitle("Give subdirectories to resave", 5, 2);
    if (fileLines > listLines) {
        locate(24, 1);
        setColour(4);
        printText(middleShortened(listFile + " has " + std::to_string(fileLines) + " lines: the first " +
                                      std::to_string(listLines) + " are run",
                                  rowWidth),
                  Ending::None);
        setColour(7);
    }
    // Every line that is run is on the screen: rows 7 to 21.
    editText(s, static_cast<float>(listLines), 7, 1, 80);
    // The runs' questions come on a screen without the editor.
    clearScreen();
    drawHeading(s, checkLimits(s));
    std::vector<std::string> directories;
    for (std::size_t j = 1; j <= listLines; ++j) {
        std::string directory = withoutTrailingBlanks(s.lineBuffer[j]);
        if (!directory.empty()) directories.push_back(directory);
    }
    runOnScreen(s, directories);
}

int resaveDirectories(DesignState& s, const std::vector<std::string>& hostDirectories,
                      const std::string& feederRoot, std::ostream& out, std::ostream& err,
                      ResaveProgress progress) {
    ResaveLines lines{out, err, progress};
    // Without a feeder root or a quick-help root in the state, each
    // directory's index entries go into that directory, not into wherever
    // the command was started.
    const bool rootPerDirectory = feederRoot.empty() && s.qhRootDirectory.empty();
    // The lines name each design by the directory as the user gave it.
    HostNames names;
    BatchFrontEnd front;
    front.directoryOf = [&lines, &s, &names, rootPerDirectory](const std::string& host) -> std::optional<std::string> {
        lines.clearProgress();
        std::optional<std::string> dos = commandDosPath(host, lines.err);
        if (!dos) return std::nullopt;
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::status(hostPathOf(*dos), ec);
        if (!std::filesystem::is_directory(status)) {
            lines.error(host + (std::filesystem::exists(status) ? ": not a directory" : ": no such directory"));
            return std::nullopt;
        }
        std::string directory = batchDirectory(*dos);
        if (rootPerDirectory) s.qhRootDirectory = directory;
        names = {directory, host};
        return directory;
    };
    front.listed = [&lines] {
        for (const SkippedName& skipped : takeSkippedNames()) lines.error(skippedNameMessage(skipped));
    };
    front.noFiles = [&lines](const std::string& host) { lines.line("No files... " + host); };
    front.chooseFeeder = [&feederRoot] { return feederRoot.empty() ? 2.0f : 1.0f; };
    front.feederRootAnswer = [&feederRoot] { return std::optional<std::string>(feederRoot); };
    front.lockWait = streamLockWait(lines.err, [&lines] { lines.clearProgress(); });
    // SIGINT, SIGTERM or SIGHUP: the run ends after the design in progress,
    // its files whole and the held lines written, with one line and the
    // status of the signal; a reader that went away (SIGPIPE) ends it quietly.
    InterruptionGuard guard;
    front.lockWait.stop = [] { return interruptingSignal() != 0; };
    front.stopRequested = [] { return interruptingSignal() != 0; };
    bool stopped = false;
    front.interrupted = [&lines, &stopped](std::size_t done, std::size_t total) {
        stopped = true;
        if (interruptingSignal() != SIGPIPE) lines.error(interruptedText(done, total));
    };
    front.designStarted = [&lines, &names](const BatchDesign& d) { lines.showProgress(progressText(names.of(d))); };
    front.designDone = [&lines, &names](const BatchDesign& done) {
        // A design over its limits names them after "not ok"; one whose
        // figures never settle says so.
        const BatchDesign d = names.of(done);
        lines.line(resaveLine(d) + d.notes);
        if (d.failed) lines.error(d.failure);
    };
    front.failed = [&lines](const std::string& message) { lines.error(message); };
    front.directoryDone = [] {};
    const int status = runBatch(s, hostDirectories, front);
    if (rootPerDirectory) s.qhRootDirectory.clear();
    lines.clearProgress();
    // A signal after the last design ends nothing that was left to do; one
    // that ended a wait for a directory fails that directory (status 1).
    if (const int signal = interruptingSignal(); signal != 0 && (stopped || status != 0)) return 128 + signal;
    clearInterruption();
    return status;
}

}  // namespace pd
