// The file selector: drive choice, the sorted listing of one kind of file
// with the descriptions of the directory's "DESCRIPT.ION", page by page, and
// the commands to name a new file, change the directory or delete a file.
#include "standutl/file_selector.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "format/numbers.h"
#include "console/console.h"
#include "standutl/field_editor.h"
#include "format/texts.h"
#include "standutl/helpers.h"
#include "standutl/list_selector.h"
#include "standutl/option_chooser.h"
#include "format/whole.h"

namespace pd {

namespace {

constexpr std::size_t mostEntries = 305;
constexpr int pageSize = 14;
constexpr int firstEntryRow = 4;
// Columns left of a description: the number (5) and the name (15).
constexpr std::size_t descriptionColumn = 20;

const std::string driveList = "A/B/C/D/E/F/G/H/I/J/K/L/M/N/O/P/Q/R/S/T/U/V/W/X/Y/Z";
const std::string selectorOptions = "Abandon/Change disk spec/Make disk spec CURDIR/Delete a file";
const std::string confirmation = "No! Don't!/Yes, do it";
// A name field takes a whole DOS name with its extension (8 + 1 + 3).
const std::string nameBlanks(12, ' ');

struct Entry {
    std::string name;
    std::string description;  // "" until looked up, and for a file without one
};

struct Selector {
    ConsoleValues& s;
    const std::string& title;
    const std::string& extension;
    std::string& confirm;
    const FileDescriber& describe;
    std::string directory;
    std::vector<Entry> entries;
    int first = 1;  // the page: entries first .. last
    int last = 0;
    int count = 0;  // entries listed on the page
};

// What the selector does next.
enum class Next { ReadDirectory, SamePage, NextPage, PreviousPage, Options, Naming, Return };

int letterPosition(char ch) {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A' + 1;
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 1;
    return 0;
}

std::string lowerCase(std::string text) {
    for (char& ch : text) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return text;
}

std::string withClosingBackslash(std::string directory) {
    if (directory.empty() || directory.back() != '\\') directory += '\\';
    return directory;
}

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The entry number a name starting with a digit stands for: its leading
// digits with any decimal part, rounded to nearest (a half to the even
// neighbour). 0 when that is no entry's number.
int entryNumberOf(const std::string& name, std::size_t entryCount) {
    std::size_t end = 0;
    while (end < name.size() && isDigit(name[end])) ++end;
    if (end < name.size() && name[end] == '.') {
        ++end;
        while (end < name.size() && isDigit(name[end])) ++end;
    }
    double value = std::strtod(name.substr(0, end).c_str(), nullptr);
    const int most = static_cast<int>(std::min<std::size_t>(entryCount, std::numeric_limits<int>::max()));
    return wholeWithin(value, 1, most).value_or(0);
}

// A failed file operation of the selector (a directory that cannot be read,
// a file that cannot be deleted) is shown on the prompt rows until a key, and
// the selector goes on: a mistyped name must not end the program.
void showFailure(const PlatformError& error) { showPromptError(error.what(), 4); }

void clearRows(int top, int bottom) {
    locate(top, 1);
    for (int r = top; r <= bottom; ++r) printText(std::string(screenColumns, ' '));
}

void chooseDrive(Selector& sel) {
    setPrintRegion();
    clearScreen();
    centreTitle(sel.title, 3, 2);
    setColour(7);
    printText("");
    locate(20, 1);
    printText("Select disk drive");

    const std::string& d = sel.directory;
    const int position = d.empty() ? 0 : letterPosition(d[0]);
    sel.s.optionNumber = static_cast<float>(position == 0 ? 1 : position);
    chooseOption(sel.s, driveList);
    // The letter is compared without regard to case, so that a directory
    // kept in lower case stays when its own drive is chosen.
    const std::string& letter = sel.s.resultText;
    if (letter.empty()) return;
    if (d.empty() || upperCase(d.substr(0, 1)) != upperCase(letter)) sel.directory = letter + ":\\";
}

void readDirectory(Selector& sel) {
    sel.entries.clear();
    clearScreen();
    centreTitle(sel.title, 3, 2);
    setColour(7);
    try {
        for (std::string name = findFirstFile(sel.directory + "*." + sel.extension); !name.empty();
             name = findNextFile()) {
            if (sel.entries.size() == mostEntries) {
                clearScreen();
                printText("WARNING: Only" + printedNumber(static_cast<int>(mostEntries)) +
                          "files read in; remainder ignored");
                pause(2);
                break;
            }
            sel.entries.push_back({name, ""});
        }
    } catch (const PlatformError& error) {
        showFailure(error);
    }
    showSkippedNames();
    std::sort(sel.entries.begin(), sel.entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    sel.first = 1;
}

std::string descriptionOf(const Selector& sel, const std::string& fileName) {
    if (!sel.describe) return "";
    std::string description = sel.describe(sel.directory, fileName);
    if (description == "NEW" || description == "NO FILE") return "";
    return description;
}

void showPage(Selector& sel) {
    const int total = static_cast<int>(sel.entries.size());
    if (sel.first > total) sel.first = 1;
    sel.last = std::min(sel.first + pageSize - 1, total);

    clearScreen();
    centreTitle(sel.title, 1, 2);
    setColour(3);
    locate(3, 1);
    printText("Num  File           Description (if any)");
    setColour(7);

    sel.count = 0;
    // The page is listed whole: keys typed meanwhile wait for the list
    // below it, in the order they were typed.
    for (int i = sel.first; i <= sel.last; ++i) {
        Entry& entry = sel.entries[static_cast<std::size_t>(i) - 1];
        if (entry.description.empty()) entry.description = descriptionOf(sel, entry.name);
        setColour(2);
        printText(formatWithMask("###  ", i), Ending::None);
        setColour(7);
        printText(formatWithMask("\\             \\", entry.name), Ending::None);
        // Kept to the rest of the row, so that every entry stays on the row of
        // its number in the list.
        printText(std::string_view(entry.description).substr(0, screenColumns - descriptionColumn));
        ++sel.count;
    }

    setColour(7);
    locate(22, 1);
    printText("Total files: ", Ending::None);
    setColour(3);
    printText(printedNumber(total));
    locate(22, 60);
    printText(sel.directory.substr(0, 20));
    setColour(7);
}

Next chooseFromPage(Selector& sel, std::string& name) {
    std::string items;
    for (int k = 0; k < sel.count; ++k) items += numberText(sel.first + k) + "/";
    items += "ENTER NEW FILENAME/OPTIONS/PAGE ON";
    ConsoleValues& s = sel.s;
    s.optionNumber = static_cast<float>(sel.entries.empty() ? 1 : sel.count + 3);
    s.listForeground = 2;
    // After + has blanked the screen, the whole page comes back.
    chooseFromList(s, items, firstEntryRow, 2, 0, [&sel] { showPage(sel); });
    setColour(7);

    const float c = s.optionNumber;
    if (c == static_cast<float>(sel.count + 3) || c == 99) return Next::NextPage;
    if (c == 98) return Next::PreviousPage;
    if (c == static_cast<float>(sel.count + 2)) return Next::Options;
    if (c == static_cast<float>(sel.count + 1)) {
        clearPromptLine();
        printText("Give new filename: ", Ending::None);
        std::string field = nameBlanks;
        name = editField(s, field, 0, 0);
    } else {
        // The picked entry's number, without the blank before it.
        name = s.resultText;
        name.erase(0, std::min(name.size(), name.find_first_not_of(' ')));
    }
    if (name.empty()) return Next::NextPage;
    if (name[0] == '?') return Next::Options;
    return Next::Naming;
}

Next runOptions(Selector& sel, std::string& name, bool& deleteMode) {
    ConsoleValues& s = sel.s;
    name = nameBlanks;
    s.optionNumber = 1;
    chooseOption(s, selectorOptions);
    const float c = s.optionNumber;
    if (c == 1) return Next::Return;
    if (c == 2) {
        locate(22, 36);
        std::string field = sel.directory + std::string(21, ' ');
        sel.directory = withClosingBackslash(upperCase(editField(s, field, 0, 0)));
        return Next::ReadDirectory;
    }
    if (c == 3) {
        sel.directory = withClosingBackslash(currentDirectory());
        return Next::ReadDirectory;
    }
    if (c == 4) {
        clearRows(21, 23);
        locate(22, 1);
        printText("Give number or name of file to delete ", Ending::None);
        std::string field = nameBlanks;
        name = editField(s, field, 0, 0);
        if (name.empty()) return Next::SamePage;
        deleteMode = true;
        return Next::Naming;
    }
    // PgUp or PgDn in the options, or a number beyond them: nothing is named.
    return Next::SamePage;
}

// A typed name that already ends with the extension (any case) keeps it.
std::string typedFileName(const std::string& name, const std::string& extension) {
    const std::string ending = "." + upperCase(extension);
    const std::string upper = upperCase(name);
    if (upper.size() > ending.size() && upper.compare(upper.size() - ending.size(), ending.size(), ending) == 0)
        return lowerCase(name);
    return lowerCase(name + "." + extension);
}

// The path of the name, confirmed when the caller asks for it and always
// before a delete: "" when the user refused. Nothing (no path) for a number
// that is no entry's.
Next nameFile(Selector& sel, const std::string& name, std::string& path, bool deleteMode) {
    std::string fileName;
    bool listed = false;
    if (isDigit(name[0])) {
        const int number = entryNumberOf(name, sel.entries.size());
        if (number == 0) return Next::SamePage;
        fileName = sel.entries[static_cast<std::size_t>(number) - 1].name;
        listed = true;
    } else {
        fileName = typedFileName(name, sel.extension);
        // A typed name that is listed is that file, named as the listing has it.
        const std::string upper = upperCase(fileName);
        for (const Entry& entry : sel.entries) {
            if (entry.name == upper) {
                fileName = entry.name;
                listed = true;
                break;
            }
        }
    }
    path = sel.directory + fileName;
    // A typed name that exists beyond the listing is overwritten just the same.
    if (!listed && !deleteMode && upperCase(sel.confirm) == "Y") {
        try {
            listed = fileExists(path);
        } catch (const PlatformError&) {
            listed = false;
        }
    }

    clearRows(21, 22);
    locate(21, 1);
    if (deleteMode || upperCase(sel.confirm) == "Y") {
        ConsoleValues& s = sel.s;
        // A file that exists is overwritten only when the user says so; a new one is created.
        if (deleteMode) {
            setColour(4);
            printText("Delete file " + path);
            s.optionNumber = 1;
        } else if (listed) {
            setColour(4);
            printText("Overwrite file " + path);
            s.optionNumber = 1;
        } else {
            setColour(2);
            printText("Create file " + path);
            s.optionNumber = 2;
        }
        chooseOption(s, confirmation);
        if (s.optionNumber == 1) path.clear();
    }
    return Next::Return;
}

}  // namespace

std::string selectFile(ConsoleValues& s, const std::string& title, const std::string& directory,
                       const std::string& extension, std::string& confirm, const FileDescriber& describe) {
    Selector sel{s, title, extension, confirm, describe, s.standardDirectory, {}, 1, 0, 0};
    if (sel.directory.empty()) {
        sel.directory = directory;
        s.standardDirectory = directory;
    }
    if (!sel.directory.empty() && sel.directory.back() != '\\') sel.directory += '\\';

    chooseDrive(sel);

    Next next = Next::ReadDirectory;
    for (;;) {
        if (next == Next::ReadDirectory) readDirectory(sel);
        if (next == Next::NextPage) sel.first = sel.last + 1;
        if (next == Next::PreviousPage) {
            sel.first -= pageSize;
            if (sel.first < 1) {
                const int total = static_cast<int>(sel.entries.size());
                sel.first = total == 0 ? 1 : (total - 1) / pageSize * pageSize + 1;
            }
        }
        showPage(sel);

        std::string name;
        bool deleteMode = false;
        next = chooseFromPage(sel, name);
        if (next == Next::Options) next = runOptions(sel, name, deleteMode);
        if (next == Next::Return) return "";
        if (next != Next::Naming) continue;

        std::string path;
        next = nameFile(sel, name, path, deleteMode);
        if (next != Next::Return) continue;
        if (deleteMode) {
            if (!path.empty()) {
                try {
                    deleteFile(path);
                } catch (const PlatformError& error) {
                    showFailure(error);
                }
            }
            next = Next::ReadDirectory;
            continue;
        }
        if (!path.empty()) s.standardDirectory = sel.directory;
        return path;
    }
}

FileChooser fileSelectorChooser(ConsoleValues& s, FileDescriber describe) {
    return [&s, describe = std::move(describe)](const std::string& title, const std::string& fallbackDirectory,
                                                const std::string& extension, const std::string& confirm) {
        std::string answer = confirm;
        return selectFile(s, title, fallbackDirectory, extension, answer, describe);
    };
}

}  // namespace pd
