#include "actions/library_command.h"

#include <filesystem>
#include <system_error>

#include "actions/batch_loop.h"
#include "actions/command_design.h"
#include "actions/library_html.h"
#include "actions/library_site.h"
#include "files/design_file.h"
#include "format/texts.h"
#include "platform/dosfs.h"
#include "platform/write_group.h"
#include "profile/quickhelp.h"
#include "profile/quickhelp_reader.h"

namespace pd {

namespace {

// The root's files in the order their contexts are read: the category page,
// the kind indexes, then the feeder file.
std::vector<std::string_view> rootFileNames() {
    return {categoryPageName, indexFileNames[0], indexFileNames[1], indexFileNames[2], feederFileName};
}

std::string readWhole(const std::string& dosName) {
    DosFile file = openFile(dosName, FileMode::Read);
    std::string bytes;
    while (!atEnd(file)) {
        bytes += readLine(file);
        bytes += '\n';
    }
    closeFile(file);
    return bytes;
}

std::string joined(const std::string& directory, std::string_view name) {
    return (std::filesystem::path(directory) / std::string(name)).string();
}

void printWarning(std::ostream& err, const std::string& rootHost, const HelpWarning& w) {
    // The host path as the system names it; the message holds the files' text.
    err << "postdesign: " << joined(rootHost, w.place.fileName);
    if (w.place.line > 0) err << ":" << w.place.line;
    err << ": " << utf8Text(w.message) << "\n";
}

// The design files of the directories (host paths) in the order a resave
// goes through them, each with the design name it holds. A directory or a
// file that cannot be read is one warning; the pages then name no file.
std::vector<DesignFileName> designFilesOf(const std::vector<std::string>& directories, std::ostream& err) {
    std::vector<DesignFileName> files;
    for (const std::string& host : directories) {
        std::optional<std::string> dos = commandDosPath(host, err);
        if (!dos) continue;
        try {
            if (pathKind(*dos) != PathKind::Directory) {
                err << "postdesign: " << host << ": not a directory of designs; its designs' pages name no file\n";
                continue;
            }
            for (const std::string& design : batchFileNames(directoryWithBackslash(*dos))) {
                const std::string path = joined(host, design.substr(design.find_last_of('\\') + 1));
                try {
                    files.push_back({readDesignName(design), path});
                } catch (const DesignFileError& e) {
                    err << "postdesign: " << path << ": " << e.what() << "; its page names no file\n";
                }
            }
        } catch (const PlatformError& e) {
            err << "postdesign: " << e.what() << "\n";
        }
    }
    return files;
}

// The pages go in groups of this many, each committed as one unit.
constexpr std::size_t pagesPerCommit = 64;

}  // namespace

int libraryCommand(const std::string& rootHost, const std::string& outHost, std::ostream& out, std::ostream& err,
                   const std::vector<std::string>& designDirectories) {
    std::optional<std::string> root = commandDosPath(rootHost, err);
    if (!root) return 1;
    try {
        if (const PathKind kind = pathKind(*root); kind != PathKind::Directory) {
            err << "postdesign: cannot read " << rootHost << ": "
                << (kind == PathKind::Missing ? "no such directory" : "not a directory") << "\n";
            return 1;
        }
    } catch (const PlatformError& e) {
        err << "postdesign: " << e.what() << "\n";
        return 1;
    }
    const std::string rootDos = directoryWithBackslash(*root);

    std::vector<QuickHelpSource> sources;
    std::vector<std::string> missing;
    try {
        for (std::string_view name : rootFileNames()) {
            const std::string dosName = rootDos + std::string(name);
            if (!fileExists(dosName)) {
                missing.emplace_back(name);
                continue;
            }
            sources.push_back({std::string(name), readWhole(dosName)});
        }
    } catch (const PlatformError& e) {
        err << "postdesign: " << e.what() << "\n";
        return 1;
    }
    if (sources.empty()) {
        err << "postdesign: cannot read " << rootHost << ": it holds none of the quick-help files ("
            << feederFileName << ", " << categoryPageName << ", VEHIND?.TXT)\n";
        return 1;
    }

    const QuickHelpRoot help = readQuickHelpFiles(sources);
    const LibrarySite site = buildLibrarySite(help, missing, designFilesOf(designDirectories, err));
    for (const std::string& name : missing)
        err << "postdesign: " << joined(rootHost, name) << ": not found; its page says so\n";
    for (const HelpWarning& w : help.warnings) printWarning(err, rootHost, w);
    for (const HelpWarning& w : site.warnings) printWarning(err, rootHost, w);

    std::optional<std::string> outDos = commandDosPath(outHost, err);
    if (!outDos) return 1;
    const std::string outDir = directoryWithBackslash(*outDos);
    try {
        makeDirectories(*outDos);
        if (pathKind(*outDos) != PathKind::Directory) {
            err << "postdesign: cannot write " << outHost << ": not a directory\n";
            return 1;
        }
        WriteGroup group;
        for (const SitePage& p : site.pages) {
            DosFile file = openFile(outDir + p.fileName, FileMode::Write);
            writeText(file, p.html, Ending::None);
            closeFile(file, &group);
            if (group.files.size() >= pagesPerCommit) commitGroup(group);
        }
        commitGroup(group);
    } catch (const PlatformError& e) {
        err << "postdesign: " << e.what() << "\n";
        return 1;
    }
    out << site.pages.size() << " pages written to " << outHost << "; open "
        << joined(outHost, "index.html") << "\n";
    return 0;
}

}  // namespace pd
