#include "platform/dosfs.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "format/columns.h"
#include "format/texts.h"
#include "platform/commit.h"
#include "platform/host_files.h"
#include "platform/host_names.h"

namespace pd {

namespace {

std::string errorText(int error) { return std::strerror(error); }

std::string messageOf(const std::string& action, const std::string& dosPath,
                      const std::string& hostPath, const std::string& reason) {
    std::string m = action.empty() ? dosPath : action + " " + dosPath;
    if (!hostPath.empty()) m += " (" + hostPath + ")";
    return m + ": " + reason;
}

// Only the letters a to z change.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return out;
}

bool isLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

// ---------------------------------------------------------------- drive map

struct DriveMap {
    bool configured = false;
    std::string start;
    std::array<std::optional<std::string>, 26> directories;
};

DriveMap& driveMap() {
    static DriveMap map;
    return map;
}

std::string currentHostDirectory() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) return buffer.data();
        if (errno != ERANGE) return "/";
        buffer.resize(buffer.size() * 2);
    }
}

// An absolute, lexically normal host path without a trailing "/" (except "/").
std::string normalHostPath(std::string_view directory) {
    std::filesystem::path p(directory);
    if (p.is_relative()) p = std::filesystem::path(currentHostDirectory()) / p;
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

void ensureConfigured() {
    if (!driveMap().configured) configureDrives();
}

int driveIndex(char letter) { return upper(std::string(1, letter))[0] - 'A'; }

std::string joinHost(std::string_view directory, std::string_view name) {
    std::string path;
    path.reserve(directory.size() + 1 + name.size());
    if (directory != "/") path += directory;
    path += '/';
    path += name;
    return path;
}

// ---------------------------------------------------------------- path resolution

struct Resolved {
    char drive = 'A';
    std::string root;  // host directory of the drive; empty when not mapped
    std::string host;  // host path; empty when not mapped
    std::vector<std::string> components;  // host names below the root
    // The status of the last component, when its lookup took it (without
    // following a link); kind Missing when it found nothing there.
    std::optional<HostStatus> last;
    // Some component was taken from a listing held by this run without a
    // call: a call that then finds nothing there looks the path up again
    // (see `retried`).
    bool held = false;
    // The directory of the last component was found to be one.
    bool inDirectory = false;
    // The last component was taken from a held listing that gave it as a
    // regular file.
    bool heldFile = false;
};

// ---------------------------------------------------------------- names of a directory

// The names of a host directory as last read, for case-blind lookup: each
// upper-case name with the least host name that has it. This program's own
// new files are added to it as they are put in place, and its deletes drop
// it. A name it holds is taken without a call (the call made on the file
// finds out when another program took it away); a name it lacks is looked
// for in the directory, and the listing read again when the directory's
// modification stamp changed, so that looking up many new names in one
// directory reads it only once.
// A hash of names that looks a name up as a view, without a string made
// for it.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

struct DirectoryNames {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modified = 0;
    std::unordered_map<std::string, std::string> byUpper;
    // The upper-case names that more than one entry has.
    std::unordered_set<std::string> shared;
    // The host names that the listing gave as regular files.
    std::unordered_set<std::string, NameHash, std::equal_to<>> regular;
};

// Held for the backend in use; a new backend starts with none.
std::unordered_map<std::string, DirectoryNames>& directoryNames() {
    static std::unordered_map<std::string, DirectoryNames> names;
    static std::size_t heldFor = 0;
    if (heldFor != hostGeneration()) {
        names.clear();
        heldFor = hostGeneration();
    }
    return names;
}

// The host paths of directories that a lookup found under the name it was
// given: a later path through one takes it without a call (see `retried`).
std::unordered_set<std::string>& foundDirectories() {
    static std::unordered_set<std::string> found;
    static std::size_t heldFor = 0;
    if (heldFor != hostGeneration()) {
        found.clear();
        heldFor = hostGeneration();
    }
    return found;
}

bool sameStamp(const DirectoryNames& names, const HostStatus& st) {
    return names.device == st.device && names.inode == st.inode && names.modified == st.modifiedNs;
}

void setStamp(DirectoryNames& names, const HostStatus& st) {
    names.device = st.device;
    names.inode = st.inode;
    names.modified = st.modifiedNs;
}

bool statusOf(const std::string& path, HostStatus& st, bool followLink = true) {
    return hostFiles().status(path, st, followLink) == 0;
}

void addName(DirectoryNames& names, const std::string& name, HostKind kind) {
    if (kind == HostKind::File)
        names.regular.insert(name);
    else
        names.regular.erase(name);
    auto [at, added] = names.byUpper.emplace(upper(name), name);
    if (added || name == at->second) return;
    names.shared.insert(at->first);
    if (name < at->second) at->second = name;
}

// The names of the directory from entries listed just now, with the stamp
// taken before they were listed.
DirectoryNames namesFrom(const HostStatus& st, const std::vector<HostEntry>& entries) {
    DirectoryNames names;
    setStamp(names, st);
    for (const HostEntry& entry : entries) addName(names, entry.name, entry.kind);
    return names;
}

std::size_t lookupListingReads = 0;

// The listing of the directory, read again when the directory changed;
// nullptr when it cannot be read.
const DirectoryNames* namesOf(const std::string& directory) {
    HostStatus st;
    if (!statusOf(directory, st) || st.kind != HostKind::Directory) return nullptr;
    auto& all = directoryNames();
    auto found = all.find(directory);
    if (found != all.end() && sameStamp(found->second, st)) return &found->second;
    std::vector<HostEntry> entries;
    if (hostFiles().list(directory, entries) != 0) return nullptr;
    ++lookupListingReads;
    return &(all[directory] = namesFrom(st, entries));
}

// The listing held for the directory still shows it as it is (taken just
// before this program changes the directory).
bool listingIsCurrent(const std::string& directory) {
    auto& all = directoryNames();
    auto found = all.find(directory);
    HostStatus st;
    return found != all.end() && statusOf(directory, st) && sameStamp(found->second, st);
}

// A change this program made to the directory: the listing held for it
// gets the name of the directory it made (when there is one) and then carries the directory's new
// stamp, when it was current before the change; otherwise another program
// changed the directory too, and the listing is read again. A temporary file
// of the atomic write changes the directory but no listed name; without its
// stamp taken, every lookup while the files of a save wait to be put in
// place would read the whole directory again.
void noteOwnChange(const std::string& directory, const std::string* name, bool wasCurrent) {
    auto& all = directoryNames();
    auto found = all.find(directory);
    if (found == all.end()) return;
    HostStatus st;
    if (!wasCurrent || !statusOf(directory, st)) {
        all.erase(found);
        return;
    }
    if (name) addName(found->second, *name, HostKind::Directory);
    setStamp(found->second, st);
}

// A name this program removed from the directory: its listing is read again.
void forgetDirectory(const std::string& directory) { directoryNames().erase(directory); }

// The directory of a host path: the text before its last "/" (and any
// "/" doubled before it), "/" for a name in the root or without a directory.
std::string parentOf(std::string_view hostPath) {
    std::size_t cut = hostPath.rfind('/');
    if (cut == std::string_view::npos) return "/";
    while (cut > 0 && hostPath[cut - 1] == '/') --cut;
    return cut == 0 ? std::string("/") : std::string(hostPath.substr(0, cut));
}

// The last name of a host path: the text after its last "/".
std::string_view lastNameOf(std::string_view hostPath) {
    const std::size_t cut = hostPath.rfind('/');
    return cut == std::string_view::npos ? hostPath : hostPath.substr(cut + 1);
}

// The entry of the host directory that matches the name without regard to
// case: the name itself when it exists, otherwise the first match in
// ascending byte order; nullopt when none matches. `error` gets the result
// of looking at the name itself, and `st` its status; `seen` tells that the
// directory was found there, so that the names on the way to it hold.
std::optional<std::string> matchEntry(const std::string& directory, std::string_view name, HostStatus& st,
                                      int& error, bool& seen) {
    seen = true;
    // A name that the held listing has in another case only, as the only
    // entry of its upper-case name (DOS paths in upper case, the host's
    // names in lower case): when the directory's stamp shows the listing
    // still current, there is no entry of the name as given, and the match
    // is taken with that one call instead of two.
    auto& all = directoryNames();
    if (auto held = all.find(directory); held != all.end()) {
        const std::string up = upper(name);
        auto match = held->second.byUpper.find(up);
        HostStatus dir;
        if (match != held->second.byUpper.end() && match->second != name && !held->second.shared.count(up) &&
            statusOf(directory, dir) &&
            dir.kind == HostKind::Directory && sameStamp(held->second, dir)) {
            st = HostStatus{};
            error = ENOENT;
            return match->second;
        }
    }
    error = hostFiles().status(joinHost(directory, name), st, false);
    if (error == 0) return std::string(name);
    const DirectoryNames* names = namesOf(directory);
    seen = names != nullptr;
    if (!names) return std::nullopt;
    auto found = names->byUpper.find(upper(name));
    if (found == names->byUpper.end()) return std::nullopt;
    return found->second;
}

// The name, when the listing held for the directory has it as the only
// entry of its upper-case name: matchEntry would find it, so it is taken
// without a call. The listing shows the directory as it was when it was
// read, with this program's own changes since; a name that another program
// removed meanwhile is found missing by the call made on it (`retried`).
// `regular` tells whether the listing gave it as a regular file.
bool heldName(const std::string& directory, std::string_view name, bool& regular) {
    auto& all = directoryNames();
    auto held = all.find(directory);
    if (held == all.end()) return false;
    const std::string up = upper(name);
    auto found = held->second.byUpper.find(up);
    if (found == held->second.byUpper.end() || found->second != name || held->second.shared.count(up)) return false;
    regular = held->second.regular.count(name) > 0;
    return true;
}

// Splits a DOS path into drive and components and maps it to the host;
// nullopt for a drive that is not mapped. `action` words the error ("cannot read").
std::optional<Resolved> resolveIfReady(std::string_view dosPath, const std::string& action) {
    ensureConfigured();
    if (dosPath.find('\0') != std::string_view::npos)
        throw PlatformError(action, std::string(dosPath), "", "the name holds a NUL character");
    Resolved r;
    std::string_view rest = dosPath;
    if (rest.size() >= 2 && isLetter(rest[0]) && rest[1] == ':') {
        r.drive = upper(rest.substr(0, 1))[0];
        rest.remove_prefix(2);
    }
    const auto& mapped = driveMap().directories[r.drive - 'A'];
    if (!mapped) return std::nullopt;
    r.root = *mapped;

    // The components as views into the path, in a row kept from one path
    // to the next (a resolution never waits on another one).
    thread_local std::vector<std::string_view> parts;
    parts.clear();
    size_t pos = 0;
    while (pos <= rest.size()) {
        size_t next = rest.find_first_of("\\/", pos);
        if (next == std::string_view::npos) next = rest.size();
        const std::string_view part = rest.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty())
                throw PlatformError(action, std::string(dosPath), r.root,
                                    std::string("the path climbs above the root of drive ") + r.drive + ":");
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }

    // Look up each component while the directories exist; a component that
    // matches nothing, and everything below it, keeps its given case.
    std::string current = r.root;
    bool lookingUp = true;
    r.components.reserve(parts.size());
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const std::string_view part = parts[k];
        const bool lastPart = k + 1 == parts.size();
        std::string name(part);
        // The directory of the file is mended before anything is looked up
        // or done in it.
        if (lookingUp && lastPart) prepareDirectory(current);
        if (lookingUp) {
            HostStatus st;
            int error = 0;
            bool seen = false;
            bool regular = false;
            if (!lastPart && foundDirectories().count(joinHost(current, part))) {
                r.held = true;
            } else if (heldName(current, part, regular)) {
                r.held = true;
                r.heldFile = lastPart && regular;
            } else if (auto found = matchEntry(current, part, st, error, seen)) {
                name = *found;
                if (lastPart && error == 0) r.last = st;
                if (!lastPart && error == 0 && st.kind == HostKind::Directory)
                    foundDirectories().insert(joinHost(current, part));
            } else {
                lookingUp = false;
                // Only "does not exist" is no file; the caller's own call
                // tells any other failure.
                if (lastPart && error == ENOENT) r.last = HostStatus{};
            }
            if (seen) r.held = false;
            if (lastPart) r.inDirectory = seen;
        }
        current = joinHost(current, name);
        r.components.push_back(std::move(name));
    }
    r.host = std::move(current);
    return r;
}

// The held listings of the directories on the way to the resolved path,
// and the directories found there, are dropped.
void forgetListingsOn(const Resolved& r) {
    auto& all = directoryNames();
    std::string directory = r.root;
    all.erase(directory);
    for (std::size_t k = 0; k + 1 < r.components.size(); ++k) {
        directory = joinHost(directory, r.components[k]);
        all.erase(directory);
        foundDirectories().erase(directory);
    }
}

// Makes the call on the resolved path. When a name on the way was taken
// from a held listing and the call finds nothing there, another program
// changed the directory (removed the file, renamed it to another case, put
// another directory in place of one on the way): the listings on the way
// are dropped, the path is looked up again and the call made once more.
template <typename Call>
int retried(Resolved& r, std::string_view dosPath, const std::string& action, Call call) {
    int error = call(r);
    if ((error == ENOENT || error == ENOTDIR) && r.held) {
        forgetListingsOn(r);
        if (std::optional<Resolved> again = resolveIfReady(dosPath, action)) {
            r = std::move(*again);
            error = call(r);
        }
    }
    return error;
}

Resolved resolve(std::string_view dosPath, const std::string& action) {
    if (auto r = resolveIfReady(dosPath, action)) return *r;
    char letter = 'A';
    if (dosPath.size() >= 2 && isLetter(dosPath[0]) && dosPath[1] == ':') letter = upper(dosPath.substr(0, 1))[0];
    std::string d(1, letter);
    throw PlatformError(action, std::string(dosPath), "",
                        "drive " + d + ": is not ready (no directory is mapped to it; set POSTDESIGN_DRIVE_" + d + ")");
}

// The status of the resolved path, following a link: one call, or none when
// the lookup took it and it is no link.
int resolvedStatus(Resolved& r, std::string_view dosPath, const std::string& action, HostStatus& st) {
    return retried(r, dosPath, action, [&st](const Resolved& at) {
        if (at.last && at.last->kind != HostKind::Link) {
            st = *at.last;
            return st.kind == HostKind::Missing ? ENOENT : 0;
        }
        return hostFiles().status(at.host, st, true);
    });
}

// ---------------------------------------------------------------- wildcards

// "*" matches any characters, "?" one character, or none at the end of the name.
bool globMatch(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?')) ++p;
    return p == pattern.size();
}

// DOS rules on upper-case texts: with a "." in the pattern, the part before
// the last "." matches the name before its last "." and the part after it the
// name's extension ("" for a name without "."); without a "." the pattern
// matches the whole name ("*" matches every name).
bool dosMatch(std::string_view pattern, std::string_view name) {
    size_t dot = pattern.rfind('.');
    if (dot == std::string_view::npos) return globMatch(pattern, name);
    size_t nameDot = name.rfind('.');
    std::string_view base = nameDot == std::string_view::npos ? name : name.substr(0, nameDot);
    std::string_view ext = nameDot == std::string_view::npos ? std::string_view() : name.substr(nameDot + 1);
    return globMatch(pattern.substr(0, dot), base) && globMatch(pattern.substr(dot + 1), ext);
}

struct Listing {
    std::vector<std::string> names;
    size_t next = 0;
    // Host files left out (no DOS name, or only their case differs), not
    // yet taken; and every one ever taken, so that each is named once in a run.
    std::vector<SkippedName> skipped;
    std::set<std::string> named;
};

Listing& listing() {
    static Listing l;
    return l;
}

std::vector<std::string> listMatches(std::string_view pattern, std::vector<SkippedName>& skipped) {
    size_t cut = pattern.find_last_of("\\/");
    std::string_view dirPart, namePart;
    if (cut != std::string_view::npos) {
        dirPart = pattern.substr(0, cut + 1);
        namePart = pattern.substr(cut + 1);
    } else if (pattern.size() >= 2 && isLetter(pattern[0]) && pattern[1] == ':') {
        dirPart = pattern.substr(0, 2);
        namePart = pattern.substr(2);
    } else {
        namePart = pattern;
    }
    if (namePart.empty()) return {};
    std::string dosDir = dirPart.empty() ? std::string("A:\\") : std::string(dirPart);

    std::optional<Resolved> ready = resolveIfReady(dosDir, "cannot list");
    if (!ready) return {};
    Resolved& dir = *ready;
    const std::string wanted = upper(namePart);
    const bool wild = wanted.find_first_of("*?") != std::string::npos;
    const bool directories = wild && wanted.back() == '.';

    // The directory's stamp is taken before its entries are listed, so that
    // the listing, held for looking names up, is read again when the
    // directory changed since.
    std::vector<HostEntry> entries;
    HostStatus stamp;
    if (int error = retried(dir, dosDir, "cannot list", [&](const Resolved& at) {
            prepareDirectory(at.host);
            if (int e = hostFiles().status(at.host, stamp, true)) return e;
            if (stamp.kind != HostKind::Directory) return ENOTDIR;
            return hostFiles().list(at.host, entries);
        })) {
        if (error == ENOENT || error == ENOTDIR) return {};
        throw PlatformError("cannot list", std::string(pattern), dir.host, errorText(error));
    }
    directoryNames()[dir.host] = namesFrom(stamp, entries);
    std::vector<std::pair<std::string, std::string>> hostNames;  // upper case, host name
    for (const HostEntry& entry : entries) {
        const std::string& name = entry.name;
        if (isHiddenName(name)) continue;  // a commit in progress, or one a kill left
        std::string up = upper(name);
        if (!dosMatch(wanted, up)) continue;
        // The listing tells the kind of most entries; a link is followed.
        HostKind kind = entry.kind;
        if (kind == HostKind::Link || kind == HostKind::Missing) {
            HostStatus st;
            if (!statusOf(joinHost(dir.host, name), st)) continue;
            kind = st.kind;
        }
        if (kind != (directories ? HostKind::Directory : HostKind::File)) continue;
        if (!isDosName(name)) {
            skipped.push_back({joinHost(dir.host, name), notADosNameReason()});
            continue;
        }
        hostNames.emplace_back(up, name);
    }
    // Names equal in upper case are one DOS name: the one it opens is
    // listed, each other one named with the reason.
    std::sort(hostNames.begin(), hostNames.end());
    std::vector<std::string> names;
    for (std::size_t first = 0; first < hostNames.size();) {
        std::size_t end = first;
        while (end < hostNames.size() && hostNames[end].first == hostNames[first].first) ++end;
        const std::string& up = hostNames[first].first;
        std::string taken = hostNames[first].second;
        for (std::size_t k = first; k < end; ++k)
            if (hostNames[k].second == up) taken = up;
        for (std::size_t k = first; k < end; ++k)
            if (hostNames[k].second != taken)
                skipped.push_back({joinHost(dir.host, hostNames[k].second), caseOnlyReason(joinHost(dir.host, taken))});
        names.push_back(up);
        first = end;
    }
    return names;
}

}  // namespace

// ---------------------------------------------------------------- errors

PlatformError::PlatformError(std::string dosPath_, std::string hostPath_, std::string reason_)
    : PlatformError("", std::move(dosPath_), std::move(hostPath_), std::move(reason_)) {}

PlatformError::PlatformError(std::string action_, std::string dosPath_, std::string hostPath_,
                             std::string reason_)
    : std::runtime_error(messageOf(action_, dosPath_, hostPath_, reason_)),
      action(std::move(action_)),
      dosPath(std::move(dosPath_)),
      hostPath(std::move(hostPath_)),
      reason(std::move(reason_)) {}

// ---------------------------------------------------------------- drives

void configureDrives() {
    DriveMap& map = driveMap();
    map.configured = true;
    map.start = normalHostPath(currentHostDirectory());
    map.directories.fill(std::nullopt);
    map.directories[0] = map.start;
    if (const char* home = std::getenv("HOME"); home && *home) map.directories[2] = normalHostPath(home);
    map.directories[25] = "/";
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::string variable = std::string("POSTDESIGN_DRIVE_") + letter;
        const char* value = std::getenv(variable.c_str());
        if (!value) continue;
        // An empty value takes the letter out of the map.
        map.directories[letter - 'A'] =
            *value ? std::optional<std::string>(normalHostPath(value)) : std::nullopt;
    }
}

void setDrive(char letter, std::optional<std::string> hostDirectory) {
    ensureConfigured();
    if (!isLetter(letter)) throw std::invalid_argument("drive letter expected");
    driveMap().directories[driveIndex(letter)] =
        hostDirectory ? std::optional<std::string>(normalHostPath(*hostDirectory)) : std::nullopt;
}

std::string startingDirectory() {
    ensureConfigured();
    return driveMap().start;
}

std::string hostPathOf(std::string_view dosPath) {
    Resolved r = resolve(dosPath, "cannot open");
    // A name from a held listing is looked at, so that the path is the one
    // a call on it would take.
    if (r.held) {
        retried(r, dosPath, "cannot open", [](const Resolved& at) {
            HostStatus st;
            return hostFiles().status(at.host, st, false);
        });
    }
    return r.host;
}

namespace {

// The DOS path of an absolute host path through the drive whose directory
// (as `directoryOf` gives it) holds it: A: first, else the longest directory.
template <typename DirectoryOf>
std::optional<std::string> dosPathThroughDrives(const std::filesystem::path& target, DirectoryOf directoryOf) {
    int bestLetter = -1;
    size_t bestLength = 0;
    std::filesystem::path bestRelative;
    for (int i = 0; i < 26; ++i) {
        const auto& mapped = driveMap().directories[i];
        if (!mapped) continue;
        std::filesystem::path root = directoryOf(*mapped);
        std::filesystem::path relative = target.lexically_relative(root);
        std::string rel = relative.string();
        if (relative.empty() || rel == ".." || rel.rfind("../", 0) == 0) continue;
        size_t length = root.string().size();
        if (bestLetter < 0 || length > bestLength) {
            bestLetter = i;
            bestLength = length;
            bestRelative = relative;
        }
        if (i == 0) break;  // drive A: holds it
    }
    if (bestLetter < 0) return std::nullopt;
    std::string dos = std::string(1, static_cast<char>('A' + bestLetter)) + ":\\";
    bool first = true;
    for (const auto& part : bestRelative) {
        std::string name = part.string();
        if (name.empty() || name == ".") continue;
        if (name.find('\\') != std::string::npos) return std::nullopt;  // no DOS name can say it
        if (!first) dos += "\\";
        dos += name;
        first = false;
    }
    return dos;
}

}  // namespace

std::optional<std::string> dosPathOfHost(std::string_view hostPath) {
    ensureConfigured();
    if (hostPath.empty() || hostPath.find('\0') != std::string_view::npos) return std::nullopt;
    std::filesystem::path target(normalHostPath(hostPath));
    if (auto dos = dosPathThroughDrives(target, [](const std::string& d) { return std::filesystem::path(d); }))
        return dos;
    // Through symbolic links: compare the resolved paths.
    std::error_code ec;
    std::filesystem::path real = std::filesystem::weakly_canonical(target, ec);
    if (ec) return std::nullopt;
    return dosPathThroughDrives(real, [](const std::string& d) {
        std::error_code e;
        std::filesystem::path p = std::filesystem::weakly_canonical(d, e);
        return e ? std::filesystem::path(d) : p;
    });
}

// ---------------------------------------------------------------- files

struct DosFileData {
    bool open = false;
    FileMode mode = FileMode::Read;
    std::string dosPath;
    std::string hostPath;  // the file the text goes to or comes from
    // Read mode: the file's handle. Write mode: the temporary file's, which
    // holds the new text beside the file it replaces and stays open until
    // the commit syncs it.
    int handle = -1;
    std::string tempPath;
    // Write mode: a second handle of the temporary file whose lock tells
    // every other run that the file is this run's, until it is in place or
    // removed (past the commit's close of `handle`).
    int lockHandle = -1;
    int line = 0;
    int column = 1;
    // Read mode: the text is read in blocks; `readPos` .. `readEnd` of the
    // buffer are the characters not yet handed out.
    std::unique_ptr<char[]> readBuffer;
    size_t readPos = 0;
    size_t readEnd = 0;
    // Read mode: the file's size when it was opened, and how many of its
    // bytes were read from it so far.
    std::optional<std::uint64_t> sizeAtOpen;
    std::uint64_t consumed = 0;
    // Read mode: the file's status when it was opened, when it was taken.
    std::optional<HostStatus> openedAs;
    // Write mode: the text not yet handed to the host. Append mode: the
    // whole appended text, which goes to the file only when it is committed.
    std::string pending;
    // A write that failed: closeFile discards the text and reports this.
    std::optional<std::string> failure;
    // The text is complete and waits for the commit.
    bool staged = false;
    // Write mode: the permission bits of the new file, the old file's size
    // (none when there is no old file), and a new text equal to the old
    // file's, which needs no writing.
    unsigned fileMode = 0;
    std::optional<std::uint64_t> oldSize;
    HostStatus oldStatus;
    bool unchanged = false;
    // The held listing of the directory follows the temporary file's
    // change of it (a file opened by openNewFile leaves that to the commit).
    bool noteTemporary = true;
};

DosFile::DosFile() = default;
DosFile::DosFile(DosFile&&) noexcept = default;
DosFile& DosFile::operator=(DosFile&& other) noexcept {
    if (this != &other) {
        DosFile old(std::move(*this));
        data = std::move(other.data);
    }
    return *this;
}
namespace {

constexpr std::size_t writeBlockSize = 64 * 1024;

// The text of the file that this run last read whole, with the file's
// status when it was opened (see sameAsOldFile).
struct LastWholeRead {
    std::size_t generation = 0;
    std::string hostPath;
    HostStatus status;
    std::string text;
};

LastWholeRead& lastWholeRead() {
    static LastWholeRead last;
    return last;
}

// The same file with the same size and modification time.
bool sameFile(const HostStatus& a, const HostStatus& b) {
    return a.kind == HostKind::File && b.kind == HostKind::File && a.device == b.device && a.inode == b.inode &&
           a.size == b.size && a.modifiedNs == b.modifiedNs;
}

// A directory that a commit changes: whether its held listing was current
// before, and the names the commit put in place there.
struct DirectoryChange {
    std::string directory;
    bool wasCurrent = false;
    std::vector<std::string> names;
};

// The change of the directory in the row, which is kept in the order of
// the directories (a commit changes one or a few). A directory the row does
// not hold yet is added, with whether its held listing is current now.
DirectoryChange& changeOf(std::vector<DirectoryChange>& changes, std::string directory) {
    auto at = std::lower_bound(changes.begin(), changes.end(), directory,
                               [](const DirectoryChange& c, const std::string& d) { return c.directory < d; });
    if (at != changes.end() && at->directory == directory) return *at;
    const bool current = listingIsCurrent(directory);
    return *changes.insert(at, DirectoryChange{std::move(directory), current, {}});
}

// The listings of the directories this program changed take the change:
// the new names (when the listing was current before the change), and the
// directory's new stamp.
void noteNewEntries(const std::vector<DirectoryChange>& changes) {
    for (const DirectoryChange& change : changes) {
        auto& all = directoryNames();
        auto found = all.find(change.directory);
        if (found == all.end()) continue;
        HostStatus st;
        if (!change.wasCurrent || !statusOf(change.directory, st)) {
            all.erase(found);
            continue;
        }
        for (const std::string& name : change.names) addName(found->second, name, HostKind::File);
        setStamp(found->second, st);
    }
}

// The temporary file of a new text that is not put in place goes, and its
// handle is let go. The temporary file was never listed: the listing keeps
// its stamp, so that a batch whose saves fail (a full disk) does not read it
// again each time.
void releaseLock(DosFileData& d) {
    if (d.lockHandle >= 0) hostFiles().close(d.lockHandle);
    d.lockHandle = -1;
}

void releaseTemporary(DosFileData& d) {
    HostFiles& host = hostFiles();
    if (d.handle >= 0) {
        host.close(d.handle);
        d.handle = -1;
    }
    releaseLock(d);
    if (!d.tempPath.empty()) {
        const std::string directory = parentOf(d.tempPath);
        const bool current = listingIsCurrent(directory);
        host.remove(d.tempPath);
        noteOwnChange(directory, nullptr, current);
        d.tempPath.clear();
    }
    d.staged = false;
}

}  // namespace

DosFile::~DosFile() {
    if (!data) return;
    // An appended text that is not committed was never written.
    if (data->mode == FileMode::Read) {
        if (data->handle >= 0) hostFiles().close(data->handle);
        data->handle = -1;
        return;
    }
    releaseTemporary(*data);
}

namespace {

DosFileData& openData(DosFile& file, const char* action) {
    if (!file.data || !file.data->open) throw PlatformError(action, "", "", "the file is not open");
    return *file.data;
}

// Write mode: the file the text replaces, following a symbolic link so that
// the link itself stays in place, with its status (kind Missing when there
// is none yet).
std::string replacementTarget(const Resolved& r, HostStatus& st, int& error) {
    HostFiles& files = hostFiles();
    const std::string& host = r.host;
    if (r.last) {
        st = *r.last;
        error = st.kind == HostKind::Missing ? ENOENT : 0;
    } else {
        error = files.status(host, st, false);
    }
    if (error != 0) {
        st = HostStatus{};
        return host;
    }
    if (st.kind != HostKind::Link) return host;
    std::string target;
    if (files.realPath(host, target) != 0) {
        // A link to nothing: the new text goes where it points, which the
        // system finds when the temporary file is renamed.
        st = HostStatus{};
        return host;
    }
    if (files.status(target, st, true) != 0) st = HostStatus{};
    return target;
}

void refuseReadOnly(const DosFileData& d, const std::string& host, const HostStatus& st, const std::string& action) {
    if (st.kind != HostKind::File) return;
    if (int error = hostFiles().mayWrite(host, st))
        throw PlatformError(action, d.dosPath, d.hostPath, errorText(error) + " (read-only)");
}

void failWrite(DosFileData& d, int error) {
    std::string reason = errorText(error);
    if (!d.failure) d.failure = reason;
    throw PlatformError("cannot write", d.dosPath, d.hostPath, *d.failure);
}

void openForReplacing(DosFileData& d, Resolved& r, std::string_view name, const std::string& action) {
    HostStatus st;
    int error = retried(r, name, action, [&](const Resolved& at) {
        int e = 0;
        d.hostPath = replacementTarget(at, st, e);
        return e;
    });
    // A new file needs its directory: the temporary file is made only when
    // the text goes out, but a path that cannot take it is told now.
    if (error == ENOENT && r.inDirectory) {
        error = 0;
    } else if (error == ENOENT) {
        HostStatus parent;
        error = hostFiles().status(parentOf(d.hostPath), parent, true);
        if (!error && parent.kind != HostKind::Directory) error = ENOTDIR;
    }
    if (error) throw PlatformError(action, d.dosPath, d.hostPath, errorText(error));
    if (st.kind == HostKind::Directory) throw PlatformError(action, d.dosPath, d.hostPath, errorText(EISDIR));
    refuseReadOnly(d, d.hostPath, st, action);
    // The new file keeps the permissions of the one it replaces.
    d.fileMode = st.kind == HostKind::File ? st.mode : hostFiles().newFileMode();
    d.oldSize = st.kind == HostKind::File ? std::optional<std::uint64_t>(st.size) : std::nullopt;
    d.oldStatus = st;
    prepareDirectory(parentOf(d.hostPath));
    d.open = true;
}

// The temporary file that takes the new text, made when the first block of
// the text goes out (or when the text is complete).
void createTemporary(DosFileData& d) {
    HostFiles& host = hostFiles();
    const std::string dir = parentOf(d.hostPath);
    const std::string_view name = lastNameOf(d.hostPath);
    const bool current = d.noteTemporary && listingIsCurrent(dir);
    int error = EEXIST;
    for (unsigned attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        d.tempPath = joinHost(dir, temporaryNameOf(name));
        error = host.open(d.tempPath, HostOpen::CreateNew, d.fileMode, d.handle);
    }
    if (error) {
        d.tempPath.clear();
        d.handle = -1;
        failWrite(d, error);
    }
    error = host.open(d.tempPath, HostOpen::Read, 0, d.lockHandle);
    if (!error) error = host.lock(d.lockHandle, HostLock::Shared);
    if (error) {
        releaseTemporary(d);
        failWrite(d, error);
    }
    if (d.noteTemporary) noteOwnChange(dir, nullptr, current);
}

// The new text is the old file's text byte for byte: nothing needs to be
// written (the old file is the new one). The old file that this run read
// last, whole, and that has not changed since (the same file, size and
// time), is compared with the text read instead of being read again.
bool sameAsOldFile(DosFileData& d) {
    if (!d.oldSize || *d.oldSize != d.pending.size()) return false;
    if (const LastWholeRead& last = lastWholeRead();
        last.generation == hostGeneration() && last.hostPath == d.hostPath && sameFile(last.status, d.oldStatus))
        return last.text == d.pending;
    HostFiles& host = hostFiles();
    int handle = -1;
    if (host.open(d.hostPath, HostOpen::Read, 0, handle) != 0) return false;
    std::string old(d.pending.size() + 1, '\0');
    std::size_t have = 0;
    bool readable = true;
    while (have < old.size()) {
        std::size_t got = 0;
        if (host.read(handle, old.data() + have, old.size() - have, got) != 0) readable = false;
        if (!readable || got == 0) break;
        have += got;
    }
    host.close(handle);
    return readable && have == d.pending.size() && std::memcmp(old.data(), d.pending.data(), have) == 0;
}

// Append mode: the text waits in memory, so the file is only checked now:
// not a directory, not read-only, or missing in a directory that is there.
void openForAppending(DosFileData& d, Resolved& r, std::string_view name, const std::string& action) {
    HostFiles& host = hostFiles();
    HostStatus st;
    int error = resolvedStatus(r, name, action, st);
    d.hostPath = r.host;
    if (error == ENOENT && r.inDirectory) {
        error = 0;
    } else if (error == ENOENT) {
        HostStatus parent;
        error = host.status(parentOf(d.hostPath), parent, true);
        if (!error && parent.kind != HostKind::Directory) error = ENOTDIR;
    } else if (!error && st.kind == HostKind::Directory) {
        error = EISDIR;
    }
    if (error) throw PlatformError(action, d.dosPath, d.hostPath, errorText(error));
    refuseReadOnly(d, d.hostPath, st, action);
    d.open = true;
}

// Hands the text written so far to the host (write mode).
void flushPending(DosFileData& d) {
    if (d.mode != FileMode::Write) return;
    if (d.tempPath.empty()) createTemporary(d);
    if (d.pending.empty()) return;
    const int error = hostFiles().write(d.handle, d.pending.data(), d.pending.size());
    d.pending.clear();
    if (error) failWrite(d, error);
}

void putText(DosFileData& d, std::string_view text) {
    if (d.failure) throw PlatformError("cannot write", d.dosPath, d.hostPath, *d.failure);
    d.pending.append(text);
    if (d.pending.size() >= writeBlockSize) flushPending(d);
    // The column after the text: counted from its last line end, if any.
    size_t after = 0;
    if (holdsLineEnd(text)) {
        after = text.size();
        while (text[after - 1] != '\n' && text[after - 1] != '\r') --after;
    }
    if (after == 0)
        d.column += static_cast<int>(text.size());
    else
        d.column = 1 + static_cast<int>(text.size() - after);
}

void putLineEnd(DosFileData& d) {
    putText(d, "\r\n");
    d.column = 1;
}

void putBlanks(DosFileData& d, int count) {
    if (count > 0) putText(d, std::string(static_cast<size_t>(count), ' '));
}

DosFileData& writeData(DosFile& file) {
    DosFileData& d = openData(file, "cannot write");
    if (d.mode == FileMode::Read)
        throw PlatformError("cannot write", d.dosPath, d.hostPath, "the file is open for reading");
    return d;
}

DosFileData& readData(DosFile& file) {
    DosFileData& d = openData(file, "cannot read");
    if (d.mode != FileMode::Read)
        throw PlatformError("cannot read", d.dosPath, d.hostPath, "the file is open for writing");
    return d;
}

}  // namespace

namespace {

// Read mode. With `onlyFile` a path that names no regular file (nothing, a
// directory, a device) is not opened: false. A name that a held listing
// gave as a regular file is opened without looking at it first.
bool openForReading(DosFileData& d, Resolved& r, std::string_view name, const std::string& action, bool onlyFile) {
    HostFiles& host = hostFiles();
    bool isFile = true;
    const int error = retried(r, name, action, [&](const Resolved& at) {
        isFile = true;
        if (at.last && at.last->kind == HostKind::Missing) return ENOENT;
        if (onlyFile && !at.heldFile) {
            HostStatus st;
            if (at.last && at.last->kind != HostKind::Link)
                st = *at.last;
            else if (int e = host.status(at.host, st, true))
                return e;
            isFile = st.kind == HostKind::File;
            if (!isFile) return 0;
        }
        return host.open(at.host, HostOpen::Read, 0, d.handle);
    });
    d.hostPath = r.host;
    if (onlyFile && (!isFile || error == ENOENT || error == ENOTDIR)) {
        d.handle = -1;
        return false;
    }
    if (error) {
        d.handle = -1;
        throw PlatformError(action, d.dosPath, d.hostPath, errorText(error));
    }
    // A file that the listing gave as a regular one is read as it is: were
    // it a directory now, its first read would say so.
    HostStatus st;
    if (!r.heldFile && host.handleStatus(d.handle, st) == 0) {
        if (onlyFile && st.kind != HostKind::File) {
            host.close(d.handle);
            d.handle = -1;
            return false;
        }
        if (st.kind == HostKind::Directory) throw PlatformError(action, d.dosPath, d.hostPath, errorText(EISDIR));
        d.sizeAtOpen = st.size;
        d.openedAs = st;
    }
    d.open = true;
    return true;
}

}  // namespace

std::optional<DosFile> openFileIfThere(std::string_view name) {
    std::optional<Resolved> r = resolveIfReady(name, "cannot read");
    if (!r) return std::nullopt;
    DosFile file;
    file.data = std::make_unique<DosFileData>();
    file.data->dosPath = std::string(name);
    if (!openForReading(*file.data, *r, name, "cannot read", true)) return std::nullopt;
    return file;
}

DosFile openFile(std::string_view name, FileMode mode) {
    const char* action = mode == FileMode::Read ? "cannot read" : "cannot write";
    Resolved r = resolve(name, action);
    auto d = std::make_unique<DosFileData>();
    d->mode = mode;
    d->dosPath = std::string(name);
    d->hostPath = r.host;

    DosFile file;
    file.data = std::move(d);
    DosFileData& data = *file.data;
    if (mode == FileMode::Write) {
        openForReplacing(data, r, name, action);  // on failure the DosFile cleans up
        return file;
    }
    if (mode == FileMode::Append) {
        openForAppending(data, r, name, action);
        return file;
    }
    openForReading(data, r, name, action, false);
    return file;
}
DosFile openNewFile(const std::string& dosDirectory, const std::string& hostDirectory, const std::string& name) {
    auto d = std::make_unique<DosFileData>();
    d->mode = FileMode::Write;
    d->dosPath = dosDirectory + name;
    d->hostPath = joinHost(hostDirectory, name);
    d->fileMode = hostFiles().newFileMode();
    d->noteTemporary = false;
    prepareDirectory(hostDirectory);
    d->open = true;
    DosFile file;
    file.data = std::move(d);
    return file;
}

namespace {

constexpr size_t readBlockSize = 16 * 1024;

// True when characters are waiting in the buffer, reading the next block
// when it is used up; false at the end of the file.
bool bufferedText(DosFileData& d) {
    if (d.readPos < d.readEnd) return true;
    if (!d.readBuffer) d.readBuffer.reset(new char[readBlockSize]);
    size_t n = 0;
    if (int error = hostFiles().read(d.handle, d.readBuffer.get(), readBlockSize, n))
        throw PlatformError("cannot read", d.dosPath, d.hostPath, errorText(error));
    d.readPos = 0;
    d.readEnd = n;
    d.consumed += n;
    return n > 0;
}

}  // namespace

std::string readLine(DosFile& file) {
    DosFileData& d = readData(file);
    if (!bufferedText(d)) throw PlatformError("cannot read", d.dosPath, d.hostPath, "input past end of file");
    std::string text;
    do {
        const char* begin = d.readBuffer.get() + d.readPos;
        const size_t waiting = d.readEnd - d.readPos;
        if (const void* end = std::memchr(begin, '\n', waiting)) {
            const size_t length = static_cast<size_t>(static_cast<const char*>(end) - begin);
            text.append(begin, length);
            d.readPos += length + 1;
            break;
        }
        text.append(begin, waiting);
        d.readPos = d.readEnd;
    } while (bufferedText(d));
    if (!text.empty() && text.back() == '\r') text.pop_back();
    ++d.line;
    return text;
}

std::string readValue(DosFile& file) {
    std::string text = readLine(file);
    size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string readRest(DosFile& file) {
    std::string text;
    readRest(file, text);
    return text;
}

void readRest(DosFile& file, std::string& text) {
    DosFileData& d = readData(file);
    text.clear();
    if (d.readPos < d.readEnd) text.assign(d.readBuffer.get() + d.readPos, d.readEnd - d.readPos);
    d.readPos = d.readEnd;
    // The whole file: its status, for comparing a new text with it.
    const bool whole = d.consumed == 0;
    if (HostStatus st; whole && !d.openedAs && hostFiles().handleStatus(d.handle, st) == 0) {
        d.openedAs = st;
        d.sizeAtOpen = st.size;
    }
    // One read of what is left of the size the file had when it was opened,
    // and one byte more, and a further read that finds its end.
    std::size_t room = readBlockSize;
    if (d.sizeAtOpen && *d.sizeAtOpen > d.consumed)
        room = static_cast<std::size_t>(*d.sizeAtOpen - d.consumed) + 1;
    for (;;) {
        const std::size_t had = text.size();
        text.resize(had + room);
        std::size_t n = 0;
        if (int error = hostFiles().read(d.handle, text.data() + had, room, n))
            throw PlatformError("cannot read", d.dosPath, d.hostPath, errorText(error));
        text.resize(had + n);
        d.consumed += n;
        if (n == 0) break;
        // A read that filled its room may have more behind it, a block's
        // worth; one that came short stopped at the end, which a read of one
        // byte finds without a block's room made for it.
        room = n == room ? readBlockSize : 1;
        // A file opened without its size that fills a block: the rest of it
        // in one read too.
        HostStatus st;
        if (!d.sizeAtOpen && n == readBlockSize && hostFiles().handleStatus(d.handle, st) == 0) {
            d.sizeAtOpen = st.size;
            if (st.size > d.consumed) room = static_cast<std::size_t>(st.size - d.consumed) + 1;
        }
    }
    // Kept field by field, so that its texts reuse the room they had.
    if (whole && d.openedAs && d.openedAs->kind == HostKind::File && text.size() == d.openedAs->size) {
        LastWholeRead& last = lastWholeRead();
        last.generation = hostGeneration();
        last.hostPath = d.hostPath;
        last.status = *d.openedAs;
        last.text = text;
    }
}

int lineNumber(const DosFile& file) { return file.data ? file.data->line : 0; }

bool atEnd(DosFile& file) {
    if (!file.data || !file.data->open || file.data->mode != FileMode::Read) return true;
    return !bufferedText(*file.data);
}

void writeText(DosFile& file, std::string_view text, Ending ending) {
    DosFileData& d = writeData(file);
    putText(d, text);
    switch (ending) {
        case Ending::LineEnd: putLineEnd(d); break;
        case Ending::None: break;
        case Ending::NextZone: putBlanks(d, nextZoneStart(d.column) - d.column); break;
    }
}

void tabTo(DosFile& file, int column) {
    DosFileData& d = writeData(file);
    column = std::max(column, 1);
    if (d.column > column) {
        putLineEnd(d);
        putBlanks(d, column - 1);
    } else {
        putBlanks(d, column - d.column);
    }
}

void nextZone(DosFile& file) { writeText(file, "", Ending::NextZone); }

void stageFile(DosFile& file) {
    if (!file.data || !file.data->open || file.data->staged) return;
    DosFileData& d = *file.data;
    if (d.mode == FileMode::Read) return;
    d.open = false;
    // A text that fits in one block and equals the old file is not written.
    if (!d.failure && d.mode == FileMode::Write && d.tempPath.empty() && sameAsOldFile(d)) {
        d.pending.clear();
        d.unchanged = true;
        d.staged = true;
        return;
    }
    try {
        if (!d.failure) flushPending(d);
    } catch (const PlatformError&) {
    }
    if (d.failure) {
        releaseTemporary(d);
        d.pending.clear();
        throw PlatformError("cannot write", d.dosPath, d.hostPath, *d.failure);
    }
    d.staged = true;
}

void commitFiles(std::vector<DosFile>& files, CommitSync how) {
    std::vector<CommitEntry> entries;
    std::vector<DosFileData*> owners;
    entries.reserve(files.size());
    owners.reserve(files.size());
    std::vector<DirectoryChange> changes;
    for (DosFile& file : files) {
        if (!file.data || !file.data->staged) continue;
        DosFileData& d = *file.data;
        if (d.unchanged) {
            d.staged = false;
            continue;
        }
        CommitEntry e;
        e.target = d.hostPath;
        if (d.mode == FileMode::Write) {
            e.temporary = d.tempPath;
            e.handle = d.handle;
        } else {
            e.appended = std::move(d.pending);
            d.pending.clear();
        }
        entries.push_back(std::move(e));
        owners.push_back(&d);
        changeOf(changes, parentOf(d.hostPath));
    }
    if (entries.empty()) return;
    std::optional<CommitFailure> failure;
    try {
        commitEntries(entries, how);
    } catch (const CommitFailure& f) {
        failure = f;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        DosFileData& d = *owners[i];
        d.handle = entries[i].handle;
        d.staged = false;
        // A commit the next run finishes keeps its temporary files for it.
        if (entries[i].placed || (failure && failure->pending)) {
            d.tempPath.clear();
            releaseLock(d);
        }
        if (entries[i].placed) changeOf(changes, parentOf(d.hostPath)).names.emplace_back(lastNameOf(d.hostPath));
    }
    noteNewEntries(changes);
    if (failure && !failure->pending)
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].placed) releaseTemporary(*owners[i]);
    if (failure) {
        const DosFileData& d = *owners[failure->entry];
        std::string reason = errorText(failure->error);
        if (failure->pending) reason += "; the next run in this directory finishes the save";
        throw PlatformError("cannot write", d.dosPath, failure->hostPath.empty() ? d.hostPath : failure->hostPath,
                            reason);
    }
}

void placeFile(DosFile& file) {
    std::vector<DosFile> one;
    one.push_back(std::move(file));
    try {
        commitFiles(one);
    } catch (...) {
        file = std::move(one.front());
        throw;
    }
    file = std::move(one.front());
}

void closeFile(DosFile& file) {
    if (!file.data) return;
    DosFileData& d = *file.data;
    if (d.mode == FileMode::Read) {
        if (d.handle >= 0) hostFiles().close(d.handle);
        d.handle = -1;
        d.open = false;
        return;
    }
    if (!d.open && !d.staged) return;
    stageFile(file);
    placeFile(file);
}

// ---------------------------------------------------------------- numbers

// Up to 15 digits with or without a point, blanks around and no exponent
// (nearly every value of a design file): the digits as a whole number,
// exact in a double, divided by an exact power of ten. One division rounds
// correctly, so the value is the one the general conversion gives. Each
// character costs one test or two: a digit is one unsigned comparison (a
// character below '0' wraps round to a large value).
const char* scanPlainDecimal(const char* p, const char* end, double& value) {
    constexpr double powersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    auto digitOf = [](char ch) { return static_cast<unsigned>(static_cast<unsigned char>(ch)) - '0'; };
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    std::uint64_t whole = 0;
    const char* first = p;
    for (unsigned d = 0; p < end && (d = digitOf(*p)) <= 9; ++p) whole = whole * 10 + d;
    std::ptrdiff_t digits = p - first;
    std::ptrdiff_t decimals = 0;
    if (p < end && *p == '.') {
        const char* point = ++p;
        for (unsigned d = 0; p < end && (d = digitOf(*p)) <= 9; ++p) whole = whole * 10 + d;
        decimals = p - point;
        digits += decimals;
    }
    if (digits == 0 || digits > 15) return nullptr;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    const double magnitude = static_cast<double>(whole) / powersOfTen[decimals];
    value = negative ? -magnitude : magnitude;
    return p;
}

namespace {

// The whole text a plain decimal, else nullopt.
std::optional<double> plainDecimal(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const char* stop = scanPlainDecimal(text.data(), end, value);
    if (!stop || stop != end) return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> parseNumberValue(std::string_view text) {
    if (std::optional<double> plain = plainDecimal(text)) return plain;
    auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
    auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);

    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t start = i;
    size_t digits = 0;
    bool leadingNonZero = false;
    for (; i < text.size() && digit(text[i]); ++i, ++digits)
        if (text[i] != '0') leadingNonZero = true;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && digit(text[i]); ++i) ++digits;
    if (digits == 0) return std::nullopt;
    bool negativeExponent = false;
    size_t exponentAt = std::string_view::npos;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        exponentAt = i++;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        size_t exponentDigits = 0;
        for (; i < text.size() && digit(text[i]); ++i) ++exponentDigits;
        if (exponentDigits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;

    // The number as the conversion reads it: a "0" before a leading ".", and
    // "e" for the exponent's "D" (a copy only for those).
    std::string_view number = text.substr(start);
    std::string normal;
    if (number.front() == '.' || (exponentAt != std::string_view::npos && (text[exponentAt] == 'D' || text[exponentAt] == 'd'))) {
        normal.reserve(number.size() + 1);
        if (number.front() == '.') normal += '0';
        normal += number;
        if (exponentAt != std::string_view::npos) normal[normal.size() - (text.size() - exponentAt)] = 'e';
        number = normal;
    }
    double value = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Beyond the range of a double: too small gives 0, too large infinity.
        value = (negativeExponent || !leadingNonZero) ? 0.0 : HUGE_VAL;
    } else if (ec != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// ---------------------------------------------------------------- directory

bool fileExists(std::string_view name) {
    std::optional<Resolved> r = resolveIfReady(name, "cannot find");
    if (!r) return false;
    HostStatus st;
    const int error = resolvedStatus(*r, name, "cannot find", st);
    if (error == 0) return st.kind == HostKind::File;
    // Only "does not exist" means no file; any other failure (a name too
    // long, a directory that cannot be searched) is the system's to say.
    if (error == ENOENT || error == ENOTDIR) return false;
    throw PlatformError("cannot find", std::string(name), r->host, errorText(error));
}

std::optional<FileStamp> fileStamp(std::string_view name) {
    std::optional<Resolved> r = resolveIfReady(name, "cannot read");
    if (!r) return std::nullopt;
    HostStatus st;
    const int error = resolvedStatus(*r, name, "cannot read", st);
    if (error == ENOENT || error == ENOTDIR) return std::nullopt;
    // A stamp that cannot be taken is no stamp to compare with.
    if (error) throw PlatformError("cannot read", std::string(name), r->host, errorText(error));
    if (st.kind != HostKind::File) return std::nullopt;
    return FileStamp{st.device, st.inode, st.size, st.modifiedNs};
}

std::optional<FileStamp> fileStampOf(DosFile& file) {
    DosFileData& d = readData(file);
    HostStatus st;
    if (d.openedAs)
        st = *d.openedAs;
    else if (hostFiles().handleStatus(d.handle, st) != 0)
        return std::nullopt;
    if (st.kind != HostKind::File) return std::nullopt;
    return FileStamp{st.device, st.inode, st.size, st.modifiedNs};
}

void deleteFile(std::string_view name) {
    Resolved r = resolve(name, "cannot delete");
    const int error = retried(r, name, "cannot delete", [](const Resolved& at) {
        HostStatus st;
        if (at.last) st = *at.last;
        if ((at.last || statusOf(at.host, st, false)) && st.kind == HostKind::Directory) return EISDIR;
        forgetDirectory(parentOf(at.host));
        return hostFiles().remove(at.host);
    });
    if (error) throw PlatformError("cannot delete", std::string(name), r.host, errorText(error));
}

PathKind pathKind(std::string_view name) {
    std::optional<Resolved> r = resolveIfReady(name, "cannot find");
    if (!r) return PathKind::Missing;
    HostStatus st;
    const int error = resolvedStatus(*r, name, "cannot find", st);
    if (error == ENOENT || error == ENOTDIR) return PathKind::Missing;
    if (error) throw PlatformError("cannot find", std::string(name), r->host, errorText(error));
    if (st.kind == HostKind::File) return PathKind::File;
    return st.kind == HostKind::Directory ? PathKind::Directory : PathKind::Other;
}

void makeDirectories(std::string_view name) {
    Resolved r = resolve(name, "cannot make");
    std::string path = r.root;
    for (const std::string& part : r.components) {
        path = joinHost(path, part);
        HostStatus st;
        if (statusOf(path, st) && st.kind == HostKind::Directory) continue;
        const bool current = listingIsCurrent(parentOf(path));
        if (int error = hostFiles().makeDirectory(path); error && error != EEXIST)
            throw PlatformError("cannot make", std::string(name), path, errorText(error));
        noteOwnChange(parentOf(path), &part, current);
    }
}

std::string findFirstFile(std::string_view pattern) {
    Listing& l = listing();
    l.names.clear();
    l.next = 0;
    l.names = listMatches(pattern, l.skipped);
    return findNextFile();
}

std::size_t listingReadsForLookup() { return lookupListingReads; }

std::vector<SkippedName> takeSkippedNames() {
    Listing& l = listing();
    std::vector<SkippedName> out;
    for (SkippedName& s : l.skipped)
        if (l.named.insert(s.hostPath).second) out.push_back(std::move(s));
    l.skipped.clear();
    std::sort(out.begin(), out.end(), [](const SkippedName& a, const SkippedName& b) { return a.hostPath < b.hostPath; });
    return out;
}

std::string findNextFile() {
    Listing& l = listing();
    if (l.next >= l.names.size()) return "";
    return l.names[l.next++];
}

std::string currentDirectory() { return "A:\\"; }

}  // namespace pd
