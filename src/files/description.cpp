#include "files/description.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "format/texts.h"
#include "platform/dosfs.h"
#include "platform/write_group.h"
#include "files/description_table.h"

namespace pd {

namespace {

// A description fills 40 characters; the line keeps a forty-first, which
// the " No" mark of an invalid design's description needs.
constexpr int descriptionWidth = 40;
constexpr int longestDescription = 41;

bool sameLetter(char a, char b) {
    auto up = [](char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; };
    return up(a) == up(b);
}

// The line describes the file: it starts with the name (letters compared
// without regard to case) followed by a blank or the end of the line, so
// that TANK.VHD is not taken for the line of BIGTANK.VHD or TANK.VHDX.
bool describes(std::string_view line, std::string_view fileName) {
    if (fileName.empty() || line.size() < fileName.size()) return false;
    for (size_t i = 0; i < fileName.size(); ++i)
        if (!sameLetter(line[i], fileName[i])) return false;
    return line.size() == fileName.size() || line[fileName.size()] == ' ';
}

// The room that one file's description is looked up or changed in: the
// description file's text and its new text, kept from one call to the
// next, so that describing file after file allocates neither again.
struct DescriptionRoom {
    std::string text;
    std::string rewritten;
};

DescriptionRoom& descriptionRoom() {
    thread_local DescriptionRoom room;
    return room;
}

// Without a directory, the file name's directory part (up to its last "\")
// becomes the directory; a directory without a closing "\" gets one.
void splitDirectory(std::string& directory, std::string& fileName) {
    if (directory.empty()) {
        size_t cut = fileName.rfind('\\');
        if (cut != std::string::npos) {
            directory = fileName.substr(0, cut + 1);
            fileName = fileName.substr(cut + 1);
        }
    } else if (directory.back() != '\\') {
        directory += '\\';
    }
}

}  // namespace

std::string readFileDescription(std::string& directory, std::string& fileName) {
    splitDirectory(directory, fileName);
    try {
        DosFile file = openFile(directory + "DESCRIPT.ION", FileMode::Read);
        std::string& text = descriptionRoom().text;
        readRest(file, text);
        closeFile(file);
        // The first line that describes the file.
        std::string_view found;
        forEachLine(text, [&](std::string_view line) {
            if (!describes(line, fileName)) return true;
            if (line.size() > fileName.size() + 1) found = line.substr(fileName.size() + 1);
            return false;
        });
        return std::string(found);
    } catch (const PlatformError&) {
        return "";
    }
}

namespace {

// The name a line describes: its text up to the first blank, in upper case.
// For a file name without blanks, a line describes the file exactly when
// this is the file name in upper case.
std::string describedName(std::string_view line) { return upperCase(line.substr(0, line.find(' '))); }

std::string descriptionPath(const std::string& directory) { return directory + "DESCRIPT.ION"; }

// The description file's text into `text`; empty when there is none. Any
// other failure to read it is raised, so that the lines of the other files
// are never lost.
void readDescriptionText(const std::string& directory, std::string& text) {
    std::optional<DosFile> in = openFileIfThere(descriptionPath(directory));
    if (!in) {
        text.clear();
        return;
    }
    readRest(*in, text);
    closeFile(*in);
}

// A missing description file gives no lines. Any other failure to read it
// is raised, so that the lines of the other files are never lost.
DescriptionTable readDescriptionTable(const std::string& directory) {
    const std::string path = descriptionPath(directory);
    DescriptionTable table;
    std::optional<DosFile> in = openFileIfThere(path);
    if (!in) return table;
    // The stamp of the file opened: a change after this is found when the
    // table is written.
    table.stamp = fileStampOf(*in);
    const std::string text = readRest(*in);
    closeFile(*in);
    std::size_t count = 0;
    forEachLine(text, [&](std::string_view) {
        ++count;
        return true;
    });
    table.lines.reserve(count);
    table.lastLineOf.reserve(count);
    forEachLine(text, [&](std::string_view line) {
        table.lastLineOf[describedName(line)] = table.lines.size();
        table.lines.emplace_back(line);
        return true;
    });
    return table;
}

// The file's line: its name, one blank and the description, padded to
// its width. A line end inside it would split it into lines that describe
// nothing, and add more of them on every run: it is refused.
std::string entryOf(const std::string& directory, const std::string& fileName, std::string_view description) {
    std::string entry;
    entry.reserve(fileName.size() + 1 + longestDescription);
    entry += fileName;
    entry += ' ';
    entry += description.substr(0, std::min<size_t>(description.size(), longestDescription));
    if (entry.size() < fileName.size() + 1 + descriptionWidth) entry.resize(fileName.size() + 1 + descriptionWidth, ' ');
    if (holdsLineEnd(entry))
        throw PlatformError("cannot write", descriptionPath(directory), "",
                            "the description line of " + fileName + " would hold a line end (CR or LF)");
    return entry;
}

// The last line that describes the file.
std::optional<std::size_t> lineOf(const DescriptionTable& table, const std::string& fileName) {
    if (fileName.empty()) return std::nullopt;
    if (fileName.find(' ') != std::string::npos) {
        for (std::size_t i = table.lines.size(); i-- > 0;)
            if (describes(table.lines[i], fileName)) return i;
        return std::nullopt;
    }
    auto found = table.lastLineOf.find(upperCase(fileName));
    if (found == table.lastLineOf.end()) return std::nullopt;
    return found->second;
}

// The file's line replaced, or added after the last one; with a group, the
// change is undone when the group is dropped.
void updateDescriptionTable(const std::string& directory, DescriptionTable& table, const std::string& fileName,
                            std::string_view description, WriteGroup* group = nullptr) {
    std::string entry = entryOf(directory, fileName, description);
    const bool wasChanged = table.changed;
    if (std::optional<std::size_t> matched = lineOf(table, fileName)) {
        // The same line again changes nothing: a resave over its own output
        // leaves the description file as it is.
        if (table.lines[*matched] == entry) return;
        whenDropped(group, [&table, at = *matched, old = table.lines[*matched], wasChanged] {
            table.lines[at] = old;
            table.changed = wasChanged;
        });
        table.lines[*matched] = std::move(entry);
    } else {
        const std::string name = describedName(entry);
        auto last = table.lastLineOf.find(name);
        std::optional<std::size_t> before;
        if (last != table.lastLineOf.end()) before = last->second;
        whenDropped(group, [&table, name, before, wasChanged] {
            table.lines.pop_back();
            if (before)
                table.lastLineOf[name] = *before;
            else
                table.lastLineOf.erase(name);
            table.changed = wasChanged;
        });
        table.lastLineOf[name] = table.lines.size();
        table.lines.push_back(std::move(entry));
    }
    table.changed = true;
}

// The lines as the file holds them, each ended by CR LF, in one text.
std::string descriptionFileText(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const std::string& line : lines) size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// The text of a file holding one line to change, into `out`: the lines as the file
// holds them, each ended by CR LF, with the last line that describes the
// file replaced by its entry, or the entry added after the last line when
// none does (the lines a table of the text would hold after the update).
void textWithEntry(std::string_view text, std::string_view fileName, std::string_view entry, std::string& out) {
    const char* own = nullptr;
    std::size_t size = entry.size() + 2;
    forEachLine(text, [&](std::string_view line) {
        if (describes(line, fileName)) own = line.data();
        size += line.size() + 2;
        return true;
    });
    out.clear();
    out.reserve(size);
    forEachLine(text, [&](std::string_view line) {
        out += line.data() == own ? entry : line;
        out += "\r\n";
        return true;
    });
    if (!own) {
        out += entry;
        out += "\r\n";
    }
}

// Written whole, however many lines, and put in place only when complete.
void writeDescriptionTable(const std::string& directory, DescriptionTable& table, WriteGroup* group = nullptr) {
    DosFile out = openFile(descriptionPath(directory), FileMode::Write);
    writeText(out, descriptionFileText(table.lines), Ending::None);
    closeFile(out, group);
    table.changed = false;
    whenDropped(group, [&table] { table.changed = true; });
}

// Calls `update` with the directory and name split from the caller's
// variables, and gives the caller's file name back as it was, also when
// the update raises.
template <typename Update>
void withSplitName(std::string& directory, std::string& fileName, Update update) {
    struct GivenBack {
        std::string& fileName;
        std::string given;
        ~GivenBack() { fileName.swap(given); }
    } givenBack{fileName, fileName};
    splitDirectory(directory, fileName);
    update(directory, fileName);
}

}  // namespace

void writeFileDescription(std::string& directory, std::string& fileName, std::string_view description) {
    withSplitName(directory, fileName, [&](const std::string& dir, const std::string& name) {
        DescriptionRoom& room = descriptionRoom();
        readDescriptionText(dir, room.text);
        const std::string entry = entryOf(dir, name, description);
        DosFile out = openFile(descriptionPath(dir), FileMode::Write);
        textWithEntry(room.text, name, entry, room.rewritten);
        writeText(out, room.rewritten, Ending::None);
        closeFile(out);
    });
}

void DescriptionTables::write(std::string& directory, std::string& fileName, std::string_view description,
                              WriteGroup* group) {
    withSplitName(directory, fileName, [&](const std::string& dir, const std::string& name) {
        auto found = tables.find(dir);
        if (found == tables.end()) found = tables.emplace(dir, readDescriptionTable(dir)).first;
        DescriptionTable& table = found->second;
        updateDescriptionTable(dir, table, name, description, group);
        table.own.emplace_back(name, std::string(description));
        whenDropped(group, [&table] { table.own.pop_back(); });
    });
}

void DescriptionTables::stage(WriteGroup& group) {
    for (auto& entry : tables) {
        const std::string& directory = entry.first;
        DescriptionTable& table = entry.second;
        // A table without a change of its own is written only when another
        // program changed the file meanwhile and the run has lines of its own
        // to keep in it.
        if (!table.changed && table.own.empty()) continue;
        const std::string path = descriptionPath(directory);
        const bool asHeld = fileStamp(path) == table.stamp;
        if (!table.changed && asHeld) continue;
        if (asHeld) {
            writeDescriptionTable(directory, table, &group);
            whenCommitted(&group, [&table, path] { table.stamp = fileStamp(path); });
            continue;
        }
        // The lines as the other program left them, with this run's own.
        // The held table takes them only once the group is committed: until
        // then a dropped group still undoes its own lines in it.
        auto merged = std::make_shared<DescriptionTable>(readDescriptionTable(directory));
        for (const auto& [name, description] : table.own) updateDescriptionTable(directory, *merged, name, description);
        merged->own = table.own;
        DosFile out = openFile(path, FileMode::Write);
        writeText(out, descriptionFileText(merged->lines), Ending::None);
        closeFile(out, &group);
        whenCommitted(&group, [&table, merged, path] {
            table = std::move(*merged);
            table.changed = false;
            table.stamp = fileStamp(path);
        });
    }
}

void writeFileDescriptions(std::string directory, const std::vector<FileDescription>& entries, WriteGroup* group) {
    if (entries.empty()) return;
    // Every name is taken as writeFileDescription takes it; the lines all
    // go to the first one's directory.
    std::string first;
    std::vector<FileDescription> named;
    for (const FileDescription& e : entries) {
        std::string d = directory;
        std::string name = e.fileName;
        splitDirectory(d, name);
        if (named.empty()) first = d;
        named.push_back({name, e.description});
    }
    DescriptionTable table = readDescriptionTable(first);
    for (const FileDescription& e : named) updateDescriptionTable(first, table, e.fileName, e.description);
    writeDescriptionTable(first, table, group);
}

std::string fileDescriptionOf(std::string directory, std::string fileName) {
    return readFileDescription(directory, fileName);
}

}  // namespace pd
