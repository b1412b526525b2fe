// File descriptions kept in a directory's "DESCRIPT.ION": one line per
// described file, its name, one blank and the description.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "platform/write_group.h"
#include "standutl/helpers.h"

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
bool describes(const std::string& line, const std::string& fileName) {
    if (fileName.empty() || line.size() < fileName.size()) return false;
    for (size_t i = 0; i < fileName.size(); ++i)
        if (!sameLetter(line[i], fileName[i])) return false;
    return line.size() == fileName.size() || line[fileName.size()] == ' ';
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
        std::string result;
        while (!atEnd(file)) {
            std::string line = readLine(file);
            if (describes(line, fileName)) {
                if (line.size() > fileName.size() + 1) result = line.substr(fileName.size() + 1);
                break;
            }
        }
        closeFile(file);
        return result;
    } catch (const PlatformError&) {
        return "";
    }
}

namespace {

// `entries` hold names without directory.
void rewriteDescription(const std::string& directory, const std::vector<FileDescription>& entries,
                        WriteGroup* group) {
    const std::string path = directory + "DESCRIPT.ION";

    // A missing description file gives no lines. Any other failure to read it
    // is raised, so that the lines of the other files are never lost.
    std::vector<std::string> lines;
    if (fileExists(path)) {
        DosFile in = openFile(path, FileMode::Read);
        while (!atEnd(in)) lines.push_back(readLine(in));
        closeFile(in);
    }

    for (const FileDescription& e : entries) {
        std::string text(e.description.substr(0, std::min<size_t>(e.description.size(), longestDescription)));
        if (text.size() < descriptionWidth) text.resize(descriptionWidth, ' ');
        std::string entry = e.fileName + " " + text;
        // A line end inside the entry would split it into lines that describe
        // nothing, and add more of them on every run.
        if (entry.find_first_of("\r\n") != std::string::npos)
            throw PlatformError("cannot write", path, "",
                                "the description line of " + e.fileName + " would hold a line end (CR or LF)");
        auto matched = std::find_if(lines.rbegin(), lines.rend(),
                                    [&](const std::string& line) { return describes(line, e.fileName); });
        if (matched == lines.rend())
            lines.push_back(entry);
        else
            *matched = entry;
    }

    // Written whole, however many lines, and put in place only when complete.
    DosFile out = openFile(path, FileMode::Write);
    for (const std::string& line : lines) writeText(out, line);
    closeFile(out, group);
}

}  // namespace

void writeFileDescription(std::string& directory, std::string& fileName, std::string_view description) {
    const std::string givenName = fileName;
    splitDirectory(directory, fileName);
    try {
        rewriteDescription(directory, {{fileName, std::string(description)}}, nullptr);
    } catch (...) {
        fileName = givenName;
        throw;
    }
    fileName = givenName;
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
    rewriteDescription(first, named, group);
}

}  // namespace pd
