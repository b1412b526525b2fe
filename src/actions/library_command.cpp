#include "actions/library_command.h"

#include <csignal>
#include <filesystem>
#include <set>
#include <system_error>

#include "actions/batch_loop.h"
#include "actions/command_design.h"
#include "actions/library_html.h"
#include "actions/lock_waits.h"
#include "actions/library_site.h"
#include "files/design_file.h"
#include "format/texts.h"
#include "platform/dosfs.h"
#include "platform/host_files.h"
#include "platform/interruption.h"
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

// The pages go in groups of this many, each committed as one unit (each
// holds two handles per page open until then).
constexpr std::size_t pagesPerCommit = 128;

// The list of the pages this program wrote in OUTDIR, one file name a
// line: a page of an earlier run that the site no longer has is removed,
// and no other file ever is.
constexpr std::string_view pageListName = ".postdesign-pages";
constexpr std::string_view pageMark = "<meta name=\"generator\" content=\"postdesign library\">";

// A name this program gives a page: letters, digits, ".", "-" and "_",
// ending in ".html", not hidden. A list that another program changed can
// name nothing else for removal.
bool isPageName(const std::string& name) {
    if (name.size() <= 5 || name.front() == '.' || !name.ends_with(".html")) return false;
    for (char ch : name) {
        const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                           ch == '.' || ch == '-' || ch == '_';
        if (!plain) return false;
    }
    return true;
}

std::set<std::string> readPageList(const std::string& outDir) {
    std::set<std::string> names;
    const std::string path = outDir + std::string(pageListName);
    if (!fileExists(path)) return names;
    DosFile in = openFile(path, FileMode::Read);
    while (!atEnd(in))
        if (std::string name = readLine(in); isPageName(name)) names.insert(name);
    closeFile(in);
    return names;
}

// The page carries the mark this program writes into every page of its
// own (in its head), so that a list another program changed cannot make it
// remove anyone else's file.
bool isOwnPage(const std::string& dosName) {
    if (pathKind(dosName) != PathKind::File) return false;
    DosFile in = openFile(dosName, FileMode::Read);
    for (int line = 0; line < 8 && !atEnd(in); ++line)
        if (readLine(in) == pageMark) return true;
    return false;
}

void writePageList(const std::string& outDir, const std::set<std::string>& names) {
    DosFile out = openFile(outDir + std::string(pageListName), FileMode::Write);
    for (const std::string& name : names) writeText(out, name);
    closeFile(out);
}

// A symbolic link where a page goes is taken away, so that the page takes
// its place instead of being written through it.
void removeLink(const std::string& dosName) {
    HostStatus st;
    if (hostFiles().status(hostPathOf(dosName), st, false) == 0 && st.kind == HostKind::Link) deleteFile(dosName);
}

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
    sources = {};  // the contexts hold what the pages need
    const LibrarySite site = buildLibrarySite(help, missing, designFilesOf(designDirectories, err));
    for (const std::string& name : missing)
        err << "postdesign: " << joined(rootHost, name) << ": not found; its page says so\n";
    for (const HelpWarning& w : help.warnings) printWarning(err, rootHost, w);
    for (const HelpWarning& w : site.warnings) printWarning(err, rootHost, w);

    std::optional<std::string> outDos = commandDosPath(outHost, err);
    if (!outDos) return 1;
    const std::string outDir = directoryWithBackslash(*outDos);
    // A signal ends the run after the page in progress, every page whole.
    InterruptionGuard guard;
    std::size_t written = 0;
    try {
        makeDirectories(*outDos);
        if (pathKind(*outDos) != PathKind::Directory) {
            err << "postdesign: cannot write " << outHost << ": not a directory\n";
            return 1;
        }
        // One writer of the site at a time.
        LockWait wait = streamLockWait(err);
        wait.stop = [] { return interruptingSignal() != 0; };
        DirectoryLocks locks = lockDirectories({outDir}, wait);
        // Listed before they are written, so that a run that ends midway
        // leaves no page of its own unlisted.
        const std::set<std::string> earlier = readPageList(outDir);
        std::set<std::string> pages;
        for (const SitePage& p : site.pages)
            if (isPageName(p.fileName)) pages.insert(p.fileName);
        std::set<std::string> listed = earlier;
        listed.insert(pages.begin(), pages.end());
        if (listed != earlier) writePageList(outDir, listed);
        WriteGroup group;
        std::size_t staged = 0;
        for (const SitePage& p : site.pages) {
            if (interruptingSignal() != 0) break;
            removeLink(outDir + p.fileName);
            DosFile file = openFile(outDir + p.fileName, FileMode::Write);
            writeText(file, p.html, Ending::None);
            closeFile(file, &group);
            ++staged;
            if (group.files.size() >= pagesPerCommit) {
                commitGroup(group);
                written = staged;
            }
        }
        commitGroup(group);
        written = staged;
        // The pages of designs no longer in ROOT go; then the list names
        // only the pages there are.
        if (interruptingSignal() == 0 && listed != pages) {
            for (const std::string& name : earlier)
                if (!pages.count(name) && isOwnPage(outDir + name)) deleteFile(outDir + name);
            writePageList(outDir, pages);
        }
    } catch (const PlatformError& e) {
        if (interruptingSignal() == 0 || written == site.pages.size()) {
            err << "postdesign: " << e.what() << "\n";
            return 1;
        }
    }
    if (const int signal = interruptingSignal(); signal != 0 && written < site.pages.size()) {
        if (signal != SIGPIPE)
            err << "postdesign: interrupted after " << written << " of " << site.pages.size() << " pages\n";
        return 128 + signal;
    }
    out << site.pages.size() << " pages written to " << outHost << "; open "
        << joined(outHost, "index.html") << "\n";
    return 0;
}

}  // namespace pd
