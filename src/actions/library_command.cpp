#include "actions/library_command.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>
#include <unordered_set>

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

// Reads one file of the root line by line into the reader.
void readRootFile(const std::string& dosName, const std::string& fileName, QuickHelpReader& reader) {
    DosFile file = openFile(dosName, FileMode::Read);
    reader.startFile(fileName);
    while (!atEnd(file)) reader.addLine(readLine(file));
    reader.endFile();
    closeFile(file);
}

std::string joined(const std::string& directory, std::string_view name) {
    return (std::filesystem::path(directory) / std::string(name)).string();
}

void printWarning(std::ostream& err, const std::string& rootHost, const HelpWarning& w) {
    // The host path as the system names it; the message holds the files' text.
    err << "postdesign: " << joined(rootHost, w.place.fileName);
    if (w.place.line > 0) err << ":" << w.place.line;
    err << ": " << utf8Text(w.message()) << "\n";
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

// The pages go in groups by count and of what a second makes, each
// committed as one unit, so that a slow disk still shows pages coming.
constexpr double secondsPerCommit = 1.0;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The run stops at the next page after a signal.
struct Interrupted {};
// The feeder file read a second time is not what the first pass read.
struct RootChanged {};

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

// The pages into OUTDIR: each page's text goes to its temporary file as it
// is made, and the pages are committed in groups by count and by time.
struct SiteWriter final : PageSink {
    const std::string& outDir;
    std::size_t& written;  // the pages in place
    std::string hostDir;
    // The names in OUTDIR (upper case) when the run began to write there: a
    // page of none of them is new, and is written without a lookup.
    std::unordered_set<std::string> present;
    WriteGroup group;
    DosFile file;
    std::size_t staged = 0;
    std::size_t pagesPerGroup = libraryPagesPerGroup;
    double groupSince = steadySeconds();

    SiteWriter(const std::string& directory, std::size_t& placed) : outDir(directory), written(placed) {
        hostDir = hostPathOf(outDir);
        while (hostDir.size() > 1 && hostDir.back() == '/') hostDir.pop_back();
        std::vector<HostEntry> entries;
        if (int error = hostFiles().list(hostDir, entries))
            throw PlatformError("cannot read", outDir, hostDir, std::strerror(error));
        for (const HostEntry& e : entries) present.insert(upperCase(e.name));
        // OUTDIR is this run's alone (locked): one sync of its file system
        // puts a whole group's pages on disk.
        group.sync = CommitSync::WholeFileSystem;
    }

    void startPage(const std::string& fileName) override {
        if (interruptingSignal() != 0) throw Interrupted{};
        if (!present.count(upperCase(fileName))) {
            file = openNewFile(outDir, hostDir, fileName);
            return;
        }
        removeLink(outDir + fileName);
        file = openFile(outDir + fileName, FileMode::Write);
    }
    void addText(std::string_view text) override { writeText(file, text, Ending::None); }
    void endPage() override {
        closeFile(file, &group);
        file = DosFile();
        ++staged;
        if (group.files.size() >= pagesPerGroup || steadySeconds() - groupSince >= secondsPerCommit) commit();
    }
    void commit() {
        commitGroup(group);
        written = staged;
        groupSince = steadySeconds();
    }
};

}  // namespace

int libraryCommand(const std::string& rootHost, const std::string& outHost, std::ostream& out, std::ostream& err,
                   const std::vector<std::string>& designDirectories, std::size_t pagesPerGroup) {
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

    // First pass: every file of the root, the designs' own contexts
    // digested (their figures and links kept, their text dropped).
    SiteDigests digests;
    QuickHelpReader reader;
    reader.digest = [&](HelpContext& c) { digestContext(digests, c); };
    std::vector<std::string> missing;
    bool feederRead = false;
    try {
        for (std::string_view name : rootFileNames()) {
            const std::string dosName = rootDos + std::string(name);
            if (!fileExists(dosName)) {
                missing.emplace_back(name);
                continue;
            }
            readRootFile(dosName, std::string(name), reader);
            feederRead = feederRead || name == feederFileName;
        }
    } catch (const PlatformError& e) {
        err << "postdesign: " << e.what() << "\n";
        return 1;
    }
    if (missing.size() == rootFileNames().size()) {
        err << "postdesign: cannot read " << rootHost << ": it holds none of the quick-help files ("
            << feederFileName << ", " << categoryPageName << ", VEHIND?.TXT)\n";
        return 1;
    }

    LibrarySiteMaker maker(std::move(reader.root), missing, designFilesOf(designDirectories, err), std::move(digests));
    reader = QuickHelpReader();
    for (const std::string& name : missing)
        err << "postdesign: " << joined(rootHost, name) << ": not found; its page says so\n";
    for (const HelpWarning& w : maker.readerWarnings()) printWarning(err, rootHost, w);
    for (const HelpWarning& w : maker.siteWarnings()) printWarning(err, rootHost, w);
    const std::size_t pageCount = maker.pageNames().size();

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
        for (const std::string& name : maker.pageNames())
            if (isPageName(name)) pages.insert(name);
        // (Without a copy of the names: a site of many designs holds them once.)
        const bool newPages = !std::includes(earlier.begin(), earlier.end(), pages.begin(), pages.end());
        const bool stalePages = !std::includes(pages.begin(), pages.end(), earlier.begin(), earlier.end());
        if (newPages) {
            std::set<std::string> listed = earlier;
            listed.insert(pages.begin(), pages.end());
            writePageList(outDir, listed);
        }

        // Each page goes to its temporary file as it is made; the group is
        // committed by count and by time.
        SiteWriter sink(outDir, written);
        sink.pagesPerGroup = std::max<std::size_t>(pagesPerGroup, 1);
        try {
            maker.makePages(sink);
            // Second pass: the feeder file again, each design's pages made
            // from its whole context.
            if (feederRead) {
                const std::string feeder = rootDos + std::string(feederFileName);
                QuickHelpReader again;
                again.each = [&](HelpContext&& c) {
                    if (!maker.makeDesignPages(std::move(c), sink)) throw RootChanged{};
                };
                readRootFile(feeder, std::string(feederFileName), again);
            }
            if (maker.designPagesLeft() != 0) throw RootChanged{};
            maker.makeIndexPages(sink);
        } catch (const Interrupted&) {
        }
        sink.commit();
        // The pages of designs no longer in ROOT go; then the list names
        // only the pages there are.
        if (interruptingSignal() == 0 && stalePages) {
            for (const std::string& name : earlier)
                if (!pages.count(name) && isOwnPage(outDir + name)) deleteFile(outDir + name);
            writePageList(outDir, pages);
        }
    } catch (const RootChanged&) {
        err << "postdesign: " << joined(rootHost, feederFileName)
            << ": changed while the site was made; the pages written are whole, run library again\n";
        return 1;
    } catch (const PlatformError& e) {
        if (interruptingSignal() == 0 || written == pageCount) {
            err << "postdesign: " << e.what() << "\n";
            return 1;
        }
    }
    if (const int signal = interruptingSignal(); signal != 0 && written < pageCount) {
        if (signal != SIGPIPE)
            err << "postdesign: interrupted after " << written << " of " << pageCount << " pages\n";
        return 128 + signal;
    }
    out << pageCount << " pages written to " << outHost << "; open "
        << joined(outHost, "index.html") << "\n";
    return 0;
}

}  // namespace pd
