#include "platform/commit.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <thread>

#include "platform/host_files.h"
#include "platform/host_names.h"

namespace pd {

namespace {

std::size_t recoveries = 0;
std::size_t syncCount = 0;

std::string parentOf(const std::string& path) {
    std::size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return ".";
    if (cut == 0) return "/";
    return path.substr(0, cut);
}

std::string joinPath(const std::string& directory, std::string_view name) {
    return directory == "/" ? "/" + std::string(name) : directory + "/" + std::string(name);
}

// ---------------------------------------------------------------- the record

struct Rename {
    std::string temporary;
    std::string target;
    std::size_t entry = 0;
};

struct Append {
    std::string target;
    std::uint64_t offset = 0;
    std::string bytes;
    bool created = false;
    std::size_t entry = 0;  // the first entry that appends to it
};

struct Record {
    std::vector<Rename> renames;
    std::vector<Append> appends;
};

constexpr std::string_view recordHeading = "postdesign commit 1\n";

std::uint64_t checksum(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char ch : text) {
        hash ^= ch;
        hash *= 1099511628211ull;
    }
    return hash;
}

void putField(std::string& out, std::string_view value) {
    out += std::to_string(value.size());
    out += ':';
    out += value;
    out += '\n';
}

// The record's text: its heading, an R with two fields (temporary file,
// target) for each rename, an A with three (target, offset, text) for each
// append, and an end line with the checksum of all before it, so that a
// record cut short by a power loss is known as one.
std::string encode(const Record& record) {
    std::string out(recordHeading);
    for (const Rename& r : record.renames) {
        out += "R\n";
        putField(out, r.temporary);
        putField(out, r.target);
    }
    for (const Append& a : record.appends) {
        out += "A\n";
        putField(out, a.target);
        putField(out, std::to_string(a.offset));
        putField(out, a.bytes);
    }
    out += "E " + std::to_string(checksum(out)) + "\n";
    return out;
}

bool takeLine(std::string_view& text, std::string_view& line) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;
    line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return true;
}

bool takeField(std::string_view& text, std::string& value) {
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 12) return false;
    std::size_t length = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + colon, length);
    if (ec != std::errc() || end != text.data() + colon) return false;
    text.remove_prefix(colon + 1);
    if (text.size() < length + 1 || text[length] != '\n') return false;
    value.assign(text.substr(0, length));
    text.remove_prefix(length + 1);
    return true;
}

// False for a record that is not whole.
bool decode(std::string_view whole, Record& record) {
    if (!whole.starts_with(recordHeading)) return false;
    std::size_t endLine = whole.rfind("\nE ");
    if (endLine == std::string_view::npos || whole.back() != '\n') return false;
    const std::string_view body = whole.substr(0, endLine + 1);
    const std::string_view sum = whole.substr(endLine + 3, whole.size() - endLine - 4);
    if (sum != std::to_string(checksum(body))) return false;
    std::string_view text = body.substr(recordHeading.size());
    std::string_view kind;
    while (takeLine(text, kind)) {
        if (kind == "R") {
            Rename r;
            if (!takeField(text, r.temporary) || !takeField(text, r.target)) return false;
            record.renames.push_back(std::move(r));
        } else if (kind == "A") {
            Append a;
            std::string offset;
            if (!takeField(text, a.target) || !takeField(text, offset) || !takeField(text, a.bytes)) return false;
            auto [end, ec] = std::from_chars(offset.data(), offset.data() + offset.size(), a.offset);
            if (ec != std::errc() || end != offset.data() + offset.size()) return false;
            record.appends.push_back(std::move(a));
        } else {
            return false;
        }
    }
    return text.empty();
}

// ---------------------------------------------------------------- host steps

int writeWholeFile(const std::string& path, std::string_view bytes) {
    HostFiles& host = hostFiles();
    int handle = -1;
    int error = host.open(path, HostOpen::CreateNew, host.newFileMode(), handle);
    if (error) return error;
    error = host.write(handle, bytes.data(), bytes.size());
    if (!error) {
        error = host.sync(handle);
        ++syncCount;
    }
    const int closed = host.close(handle);
    return error ? error : closed;
}

int readWholeFile(const std::string& path, std::string& bytes) {
    HostFiles& host = hostFiles();
    int handle = -1;
    int error = host.open(path, HostOpen::Read, 0, handle);
    if (error) return error;
    bytes.clear();
    char block[16384];
    for (;;) {
        std::size_t got = 0;
        error = host.read(handle, block, sizeof block, got);
        if (error || got == 0) break;
        bytes.append(block, got);
    }
    host.close(handle);
    return error;
}

// Appends the text at the offset (the file cut back to it first), synced.
int appendAt(const Append& a) {
    HostFiles& host = hostFiles();
    int handle = -1;
    int error = host.open(a.target, HostOpen::Append, host.newFileMode(), handle);
    if (error) return error;
    HostStatus st;
    error = host.handleStatus(handle, st);
    if (!error && st.size != a.offset) error = host.truncate(handle, a.offset);
    if (!error) error = host.write(handle, a.bytes.data(), a.bytes.size());
    if (!error) {
        error = host.sync(handle);
        ++syncCount;
    }
    const int closed = host.close(handle);
    return error ? error : closed;
}

// An append taken back: the file cut to its old length, or removed when the
// append made it.
int cutBack(const Append& a) {
    HostFiles& host = hostFiles();
    if (a.created) {
        int error = host.remove(a.target);
        return error == ENOENT ? 0 : error;
    }
    int handle = -1;
    int error = host.open(a.target, HostOpen::Append, host.newFileMode(), handle);
    if (error) return error;
    error = host.truncate(handle, a.offset);
    if (!error) {
        error = host.sync(handle);
        ++syncCount;
    }
    const int closed = host.close(handle);
    return error ? error : closed;
}

int syncDirectories(const std::set<std::string>& directories, std::string& failed) {
    for (const std::string& directory : directories) {
        ++syncCount;
        if (int error = hostFiles().syncDirectory(directory)) {
            failed = directory;
            return error;
        }
    }
    return 0;
}

// Syncs and closes the open temporary files, from a few threads when the
// backend allows, or by one sync of the file system that holds them all;
// the first failure in entry order, with its entry.
int syncTemporaries(std::vector<CommitEntry>& entries, const std::vector<Rename>& renames, std::size_t& failed,
                    CommitSync how) {
    HostFiles& host = hostFiles();
    std::vector<int> errors(renames.size(), 0);
    const unsigned threads = std::min<unsigned>(host.syncThreads(), static_cast<unsigned>(renames.size()));
    // One sync of the file system, when asked for and all the temporary
    // files are in one directory.
    const bool wholeFileSystem =
        how == CommitSync::WholeFileSystem && !renames.empty() &&
        std::all_of(renames.begin(), renames.end(), [&](const Rename& r) {
            return parentOf(r.temporary) == parentOf(renames.front().temporary);
        });
    if (wholeFileSystem) {
        ++syncCount;
        if (int error = host.syncFileSystem(parentOf(renames.front().temporary))) errors.assign(renames.size(), error);
    } else if (threads <= 1) {
        syncCount += renames.size();
        for (std::size_t i = 0; i < renames.size(); ++i) errors[i] = host.sync(entries[renames[i].entry].handle);
    } else {
        syncCount += renames.size();
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                for (std::size_t i; (i = next++) < renames.size();)
                    errors[i] = host.sync(entries[renames[i].entry].handle);
            });
        for (std::thread& thread : pool) thread.join();
    }
    for (std::size_t i = 0; i < renames.size(); ++i) {
        CommitEntry& e = entries[renames[i].entry];
        const int closed = host.close(e.handle);
        e.handle = -1;
        if (!errors[i]) errors[i] = closed;
    }
    for (std::size_t i = 0; i < renames.size(); ++i)
        if (errors[i]) {
            failed = renames[i].entry;
            return errors[i];
        }
    return 0;
}

// Finishes a commit whose record is on disk: the temporary files still
// there renamed, each append made unless its text is already at its offset,
// the directories synced, the record removed. Every step can be done again.
int rollForward(const std::string& recordPath, const Record& record, std::size_t& failed, std::string& failedPath) {
    HostFiles& host = hostFiles();
    std::set<std::string> directories;
    for (const Rename& r : record.renames) {
        failed = r.entry;
        directories.insert(parentOf(r.target));
        HostStatus st;
        int error = host.status(r.temporary, st, false);
        if (error == ENOENT) continue;  // renamed already
        if (!error) error = host.rename(r.temporary, r.target);
        if (error) return error;
    }
    for (const Append& a : record.appends) {
        failed = a.entry;
        directories.insert(parentOf(a.target));
        std::string bytes;
        int error = readWholeFile(a.target, bytes);
        if (error && error != ENOENT) return error;
        if (!error && bytes.size() >= a.offset + a.bytes.size() &&
            std::string_view(bytes).substr(a.offset, a.bytes.size()) == a.bytes)
            continue;  // made already
        if ((error = appendAt(a))) return error;
    }
    if (int error = syncDirectories(directories, failedPath)) return error;
    failedPath = recordPath;
    if (int error = host.remove(recordPath); error && error != ENOENT) return error;
    ++syncCount;
    if (int error = host.syncDirectory(parentOf(recordPath))) return error;
    failedPath.clear();
    return 0;
}

std::uint64_t commitNumber = 0;

}  // namespace

void commitEntries(std::vector<CommitEntry>& entries, CommitSync how) {
    HostFiles& host = hostFiles();
    Record record;
    std::map<std::string, std::size_t> appendOf;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        CommitEntry& e = entries[i];
        if (e.placed) continue;
        if (!e.temporary.empty()) {
            record.renames.push_back({e.temporary, e.target, i});
            continue;
        }
        auto [at, added] = appendOf.emplace(e.target, record.appends.size());
        if (added) record.appends.push_back({e.target, 0, "", false, i});
        record.appends[at->second].bytes += e.appended;
    }
    std::size_t failed = 0;
    if (int error = syncTemporaries(entries, record.renames, failed, how)) throw CommitFailure{failed, error, false, ""};

    // One new text alone needs no record: its rename is the whole commit.
    if (record.appends.empty() && record.renames.size() == 1) {
        const Rename& r = record.renames.front();
        if (int error = host.rename(r.temporary, r.target)) throw CommitFailure{r.entry, error, false, ""};
        entries[r.entry].placed = true;
        ++syncCount;
        if (int error = host.syncDirectory(parentOf(r.target)))
            throw CommitFailure{r.entry, error, false, parentOf(r.target)};
        return;
    }
    if (record.renames.empty() && record.appends.empty()) return;

    for (Append& a : record.appends) {
        HostStatus st;
        int error = host.status(a.target, st, true);
        if (error == ENOENT) {
            a.created = true;
        } else if (error) {
            throw CommitFailure{a.entry, error, false, ""};
        } else if (st.kind == HostKind::Directory) {
            throw CommitFailure{a.entry, EISDIR, false, ""};
        } else {
            a.offset = st.size;
        }
    }

    // The record goes beside the first new text (or the first appended file).
    const std::string recordDirectory =
        parentOf(record.renames.empty() ? record.appends.front().target : record.renames.front().target);
    const std::string recordPath =
        joinPath(recordDirectory, commitRecordNameOf(host.processId(), ++commitNumber));
    std::set<std::string> directories{recordDirectory};
    for (const Rename& r : record.renames) directories.insert(parentOf(r.target));
    {
        int error = writeWholeFile(recordPath, encode(record));
        std::string failedDirectory;
        if (!error) error = syncDirectories(directories, failedDirectory);
        if (error) {
            host.remove(recordPath);
            throw CommitFailure{0, error, false, failedDirectory.empty() ? recordPath : failedDirectory};
        }
    }

    // Appends can still be taken back: a failure cuts them back and drops
    // the record, and every file is as it was.
    for (std::size_t k = 0; k < record.appends.size(); ++k) {
        if (int error = appendAt(record.appends[k])) {
            for (std::size_t j = 0; j <= k; ++j) cutBack(record.appends[j]);
            if (host.remove(recordPath) == 0) host.syncDirectory(recordDirectory);
            throw CommitFailure{record.appends[k].entry, error, false, ""};
        }
    }
    // From the first rename on the commit only goes forward: a failure is
    // tried once more from the record, and else left to the next run.
    std::size_t failedEntry = 0;
    std::string failedPath;
    int error = 0;
    for (const Rename& r : record.renames) {
        if ((error = host.rename(r.temporary, r.target))) {
            failedEntry = r.entry;
            break;
        }
        entries[r.entry].placed = true;
    }
    if (!error) {
        // The appended files' directories too: an append may have made its file.
        for (const Append& a : record.appends) directories.insert(parentOf(a.target));
        error = syncDirectories(directories, failedPath);
        if (!error) {
            failedPath = recordPath;
            error = host.remove(recordPath);
            if (!error) {
                ++syncCount;
                error = host.syncDirectory(recordDirectory);
            }
        }
    }
    if (error) {
        failedPath.clear();
        error = rollForward(recordPath, record, failedEntry, failedPath);
    }
    for (Rename& r : record.renames) entries[r.entry].placed = !error || entries[r.entry].placed;
    for (const Append& a : record.appends)
        for (CommitEntry& e : entries)
            if (e.temporary.empty() && e.target == a.target) e.placed = true;
    if (error) throw CommitFailure{failedEntry, error, true, failedPath};
}

namespace {

const std::int64_t processStartNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count();
// How long a temporary file without permission bits may be on its way to its lock.
constexpr std::int64_t unlockedNs = 3600LL * 1000000000LL;

std::size_t preparedFor = static_cast<std::size_t>(-1);

// Recovers the record; false when it could not be finished.
bool recover(const std::string& recordPath) {
    std::string text;
    if (readWholeFile(recordPath, text) != 0) return false;
    Record record;
    if (!decode(text, record)) {
        // Cut short: the commit had not begun; its temporary files go as
        // any that an ended run left.
        if (hostFiles().remove(recordPath) != 0) return false;
        ++recoveries;
        return true;
    }
    std::size_t failed = 0;
    std::string failedPath;
    if (rollForward(recordPath, record, failed, failedPath) != 0) return false;
    ++recoveries;
    return true;
}

}  // namespace

void prepareDirectory(const std::string& hostDirectory) {
    static std::set<std::string> prepared;
    if (preparedFor != hostGeneration()) {
        prepared.clear();
        preparedFor = hostGeneration();
    }
    if (prepared.count(hostDirectory)) return;
    HostFiles& host = hostFiles();
    std::vector<HostEntry> entries;
    if (host.list(hostDirectory, entries) != 0) return;
    prepared.insert(hostDirectory);
    const long self = host.processId();
    // A number of an ended run, or this process's own before this run began.
    auto ended = [&](long owner, const std::string& path) {
        if (owner != self) return !host.processRuns(owner);
        HostStatus st;
        return host.status(path, st, false) == 0 && st.modifiedNs < processStartNs;
    };
    bool mended = true;
    for (const HostEntry& e : entries) {
        const long owner = commitRecordOwner(e.name);
        if (owner <= 0) continue;
        const std::string path = joinPath(hostDirectory, e.name);
        if (owner == self || ended(owner, path)) mended = recover(path) && mended;
    }
    // The temporary files of a commit that could not be finished stay for
    // a later run to finish it.
    if (!mended) return;
    // A temporary file's writer holds a lock on it until it is in place or
    // removed: one whose lock can be taken is stale, whoever made it. One
    // without permission bits may be new and not yet locked (where the
    // system cannot lock a file before it has a name): it is stale only
    // when it is an hour older than this run.
    for (const HostEntry& e : entries) {
        if (!isTemporaryName(e.name) || (e.kind != HostKind::File && e.kind != HostKind::Missing)) continue;
        const std::string path = joinPath(hostDirectory, e.name);
        HostStatus st;
        if (host.status(path, st, false) != 0 || st.kind != HostKind::File) continue;
        if ((st.mode & 07777) == 0 && st.modifiedNs > processStartNs - unlockedNs) continue;
        int handle = -1;
        if (host.open(path, HostOpen::Read, 0, handle) != 0) continue;
        if (host.lock(handle, HostLock::TryExclusive) == 0) host.remove(path);
        host.close(handle);
    }
}

std::size_t recoveredCommits() { return recoveries; }
std::size_t commitSyncs() { return syncCount; }

}  // namespace pd
