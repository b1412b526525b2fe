#include "platform/dosfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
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
#include <set>
#include <unordered_map>
#include <vector>

#include "format/columns.h"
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

std::string joinHost(const std::string& directory, const std::string& name) {
    if (directory == "/") return "/" + name;
    return directory + "/" + name;
}

// ---------------------------------------------------------------- path resolution

struct Resolved {
    char drive = 'A';
    std::string root;  // host directory of the drive; empty when not mapped
    std::string host;  // host path; empty when not mapped
    std::vector<std::string> components;  // host names below the root
};

// ---------------------------------------------------------------- names of a directory

// The names of a host directory as last read, for case-blind lookup: each
// upper-case name with the least host name that has it. A listing stays valid
// while the directory's modification stamp is unchanged; this program's own
// new files are added to it as they are put in place, and its deletes drop
// it, so that looking up many new names in one directory reads it only once.
struct DirectoryNames {
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified {};
    std::unordered_map<std::string, std::string> byUpper;
};

std::unordered_map<std::string, DirectoryNames>& directoryNames() {
    static std::unordered_map<std::string, DirectoryNames> names;
    return names;
}

bool sameStamp(const DirectoryNames& names, const struct stat& st) {
    return names.device == st.st_dev && names.inode == st.st_ino && names.modified.tv_sec == st.st_mtim.tv_sec &&
           names.modified.tv_nsec == st.st_mtim.tv_nsec;
}

void setStamp(DirectoryNames& names, const struct stat& st) {
    names.device = st.st_dev;
    names.inode = st.st_ino;
    names.modified = st.st_mtim;
}

void addName(DirectoryNames& names, const std::string& name) {
    auto [at, added] = names.byUpper.emplace(upper(name), name);
    if (!added && name < at->second) at->second = name;
}

std::size_t lookupListingReads = 0;

// The listing of the directory, read again when the directory changed;
// nullptr when it cannot be read.
const DirectoryNames* namesOf(const std::string& directory) {
    struct stat st {};
    if (stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
    auto& all = directoryNames();
    auto found = all.find(directory);
    if (found != all.end() && sameStamp(found->second, st)) return &found->second;
    DIR* dir = opendir(directory.c_str());
    if (!dir) return nullptr;
    ++lookupListingReads;
    DirectoryNames names;
    setStamp(names, st);
    while (dirent* entry = readdir(dir)) {
        std::string entryName = entry->d_name;
        if (entryName == "." || entryName == "..") continue;
        addName(names, entryName);
    }
    closedir(dir);
    return &(all[directory] = std::move(names));
}

// The listing held for the directory still shows it as it is (taken just
// before this program changes the directory).
bool listingIsCurrent(const std::string& directory) {
    auto& all = directoryNames();
    auto found = all.find(directory);
    struct stat st {};
    return found != all.end() && stat(directory.c_str(), &st) == 0 && sameStamp(found->second, st);
}

// A change this program made to the directory: the listing held for it
// gets the name (when there is one) and then carries the directory's new
// stamp, when it was current before the change; otherwise another program
// changed the directory too, and the listing is read again. A temporary file
// of the atomic write changes the directory but no listed name; without its
// stamp taken, every lookup while the files of a save wait to be put in
// place would read the whole directory again.
void noteOwnChange(const std::string& directory, const std::string* name, bool wasCurrent) {
    auto& all = directoryNames();
    auto found = all.find(directory);
    if (found == all.end()) return;
    struct stat st {};
    if (!wasCurrent || stat(directory.c_str(), &st) != 0) {
        all.erase(found);
        return;
    }
    if (name) addName(found->second, *name);
    setStamp(found->second, st);
}

// A file this program put in place in the directory.
void noteNewEntry(const std::string& directory, const std::string& name, bool wasCurrent) {
    noteOwnChange(directory, &name, wasCurrent);
}

// A name this program removed from the directory: its listing is read again.
void forgetDirectory(const std::string& directory) { directoryNames().erase(directory); }

std::string parentOf(const std::string& hostPath) {
    std::string dir = std::filesystem::path(hostPath).parent_path().string();
    return dir.empty() ? std::string("/") : dir;
}

// The entry of the host directory that matches the name without regard to
// case: the name itself when it exists, otherwise the first match in
// ascending byte order; nullopt when none matches.
std::optional<std::string> matchEntry(const std::string& directory, const std::string& name) {
    struct stat st {};
    if (lstat(joinHost(directory, name).c_str(), &st) == 0) return name;
    const DirectoryNames* names = namesOf(directory);
    if (!names) return std::nullopt;
    auto found = names->byUpper.find(upper(name));
    if (found == names->byUpper.end()) return std::nullopt;
    return found->second;
}

// Splits a DOS path into drive and components and maps it to the host;
// nullopt for a drive that is not mapped. `action` words the error ("cannot read").
std::optional<Resolved> resolveIfReady(std::string_view dosPath, const std::string& action) {
    ensureConfigured();
    const std::string given(dosPath);
    if (given.find('\0') != std::string::npos)
        throw PlatformError(action, given, "", "the name holds a NUL character");
    Resolved r;
    std::string_view rest = dosPath;
    if (rest.size() >= 2 && isLetter(rest[0]) && rest[1] == ':') {
        r.drive = upper(rest.substr(0, 1))[0];
        rest.remove_prefix(2);
    }
    const auto& mapped = driveMap().directories[r.drive - 'A'];
    if (!mapped) return std::nullopt;
    r.root = *mapped;

    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= rest.size()) {
        size_t next = rest.find_first_of("\\/", pos);
        if (next == std::string_view::npos) next = rest.size();
        std::string part(rest.substr(pos, next - pos));
        pos = next + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty())
                throw PlatformError(action, given, r.root,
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
    for (const std::string& part : parts) {
        std::string name = part;
        if (lookingUp) {
            if (auto found = matchEntry(current, part))
                name = *found;
            else
                lookingUp = false;
        }
        r.components.push_back(name);
        current = joinHost(current, name);
    }
    r.host = current;
    return r;
}

Resolved resolve(std::string_view dosPath, const std::string& action) {
    if (auto r = resolveIfReady(dosPath, action)) return *r;
    char letter = 'A';
    if (dosPath.size() >= 2 && isLetter(dosPath[0]) && dosPath[1] == ':') letter = upper(dosPath.substr(0, 1))[0];
    std::string d(1, letter);
    throw PlatformError(action, std::string(dosPath), "",
                        "drive " + d + ": is not ready (no directory is mapped to it; set POSTDESIGN_DRIVE_" + d + ")");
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
    // Host paths left out because they cannot be DOS names, not yet taken;
    // and every one ever taken, so that each is named once in a run.
    std::vector<std::string> skipped;
    std::set<std::string> named;
};

Listing& listing() {
    static Listing l;
    return l;
}

std::vector<std::string> listMatches(std::string_view pattern, std::vector<std::string>& skipped) {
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
    const Resolved& dir = *ready;
    const std::string wanted = upper(namePart);
    const bool wild = wanted.find_first_of("*?") != std::string::npos;
    const bool directories = wild && wanted.back() == '.';

    DIR* handle = opendir(dir.host.c_str());
    if (!handle) {
        int error = errno;
        if (error == ENOENT || error == ENOTDIR) return {};
        throw PlatformError("cannot list", std::string(pattern), dir.host, errorText(error));
    }
    std::vector<std::string> names;
    errno = 0;
    while (dirent* entry = readdir(handle)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (isTemporaryName(name)) continue;  // a write in progress, or one a kill left
        std::string up = upper(name);
        if (!dosMatch(wanted, up)) continue;
        struct stat st {};
        if (stat(joinHost(dir.host, name).c_str(), &st) != 0) continue;
        if (directories ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) continue;
        if (!isDosName(name)) {
            skipped.push_back(joinHost(dir.host, name));
            continue;
        }
        names.push_back(up);
    }
    closedir(handle);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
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

std::string hostPathOf(std::string_view dosPath) { return resolve(dosPath, "cannot open").host; }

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
    FILE* stream = nullptr;
    FileMode mode = FileMode::Read;
    std::string dosPath;
    std::string hostPath;  // the file the text goes to or comes from
    // Write mode: the new text goes to a temporary file in the target's
    // directory, held open so that the temporary file and the rename stay in
    // the directory that was found when the file was opened.
    int directory = -1;
    std::string tempName;
    std::string targetName;
    int line = 0;
    int column = 1;
    // Read mode: the text is read in blocks; `readPos` .. `readEnd` of the
    // buffer are the characters not yet handed out.
    std::unique_ptr<char[]> readBuffer;
    size_t readPos = 0;
    size_t readEnd = 0;
    // A write that failed: closeFile discards the text and reports this.
    std::optional<std::string> failure;
    // Append mode: the file's size when it was opened, to which an append
    // that is not put in place is cut back.
    off_t appendStart = 0;
    // Append mode: the append made the file, which goes again with its text.
    bool appendCreated = false;
    // The text is complete on disk and waits for placeFile.
    bool staged = false;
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

// An appended text that is not put in place: the bytes still buffered are
// dropped unwritten, the file is cut back to its old length, and a file the
// append made is removed. Returns the error of the cut (0 when none).
int discardAppend(DosFileData& d) {
    FILE* stream = d.stream;
    d.stream = nullptr;
    __fpurge(stream);
    int error = ftruncate(fileno(stream), d.appendStart) != 0 ? errno : 0;
    std::fclose(stream);
    if (!error && d.appendCreated && unlink(d.hostPath.c_str()) == 0) forgetDirectory(parentOf(d.hostPath));
    return error;
}

// The temporary file of a replaced text that is not put in place (or is in
// place, when `tempName` is empty) goes, and the directory is let go. The
// temporary file was never listed: the listing keeps its stamp, so that a
// batch whose saves fail (a full disk) does not read it again each time.
void releaseDirectory(DosFileData& d) {
    if (d.directory < 0) return;
    if (!d.tempName.empty()) {
        const std::string directory = parentOf(d.hostPath);
        const bool current = listingIsCurrent(directory);
        unlinkat(d.directory, d.tempName.c_str(), 0);
        noteOwnChange(directory, nullptr, current);
        d.tempName.clear();
    }
    close(d.directory);
    d.directory = -1;
}

}  // namespace

DosFile::~DosFile() {
    if (!data) return;
    // Nothing more can be done for a file that cannot be cut back.
    if (data->stream && data->mode == FileMode::Append) discardAppend(*data);
    if (data->stream) std::fclose(data->stream);
    data->stream = nullptr;
    releaseDirectory(*data);
}

namespace {

DosFileData& openData(DosFile& file, const char* action) {
    if (!file.data || !file.data->stream) throw PlatformError(action, "", "", "the file is not open");
    return *file.data;
}

// Write mode: the directory of the file the text replaces, following a
// symbolic link so that the link itself stays in place.
std::string replacementTarget(const std::string& host) {
    struct stat st {};
    if (lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(host.c_str(), nullptr)) {
            std::string target = real;
            std::free(real);
            return target;
        }
    }
    return host;
}

mode_t newFileMode(int directory, const std::string& name) {
    struct stat st {};
    if (fstatat(directory, name.c_str(), &st, 0) == 0) return st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Creates a new temporary file beside `name` in the directory.
int createTemporary(int directory, const std::string& name, std::string& tempName) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        tempName = temporaryNameOf(name, static_cast<long>(getpid()), attempt);
        int fd = openat(directory, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// A file that exists and that the user may not write is refused, although
// the rename beside it would replace it: its mode protects it. A file
// without any write bit is refused for the superuser too, who may write
// anything: the mode says what the file's owner wants.
void refuseReadOnly(const DosFileData& d, int directory, const std::string& name, const std::string& action) {
    struct stat st {};
    if (fstatat(directory, name.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) return;
    int error = 0;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        error = EACCES;
    else if (faccessat(directory, name.c_str(), W_OK, AT_EACCESS) != 0)
        error = errno;
    if (error == 0 || error == ENOENT) return;
    throw PlatformError(action, d.dosPath, d.hostPath, errorText(error) + " (read-only)");
}

void openForReplacing(DosFileData& d, const std::string& action) {
    std::string target = replacementTarget(d.hostPath);
    std::filesystem::path t(target);
    std::string dir = t.parent_path().string();
    if (dir.empty()) dir = "/";
    d.targetName = t.filename().string();
    d.hostPath = target;
#ifdef O_PATH
    d.directory = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
    d.directory = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
    if (d.directory < 0) {
        int error = errno;
        throw PlatformError(action, d.dosPath, d.hostPath, errorText(error));
    }
    struct stat st {};
    if (fstatat(d.directory, d.targetName.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode))
        throw PlatformError(action, d.dosPath, d.hostPath, errorText(EISDIR));
    refuseReadOnly(d, d.directory, d.targetName, action);
    removeStaleTemporaries(dir);
    const bool current = listingIsCurrent(dir);
    int fd = createTemporary(d.directory, d.targetName, d.tempName);
    if (fd < 0) {
        int error = errno;
        d.tempName.clear();
        throw PlatformError(action, d.dosPath, d.hostPath, errorText(error));
    }
    noteOwnChange(dir, nullptr, current);
    fchmod(fd, newFileMode(d.directory, d.targetName));
    d.stream = fdopen(fd, "wb");
    if (!d.stream) {
        int error = errno;
        close(fd);
        throw PlatformError(action, d.dosPath, d.hostPath, errorText(error));
    }
}

void failWrite(DosFileData& d, int error) {
    std::string reason = errorText(error);
    if (!d.failure) d.failure = reason;
    throw PlatformError("cannot write", d.dosPath, d.hostPath, *d.failure);
}

void putText(DosFileData& d, std::string_view text) {
    if (d.failure) throw PlatformError("cannot write", d.dosPath, d.hostPath, *d.failure);
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), d.stream) != text.size()) failWrite(d, errno);
    // The column after the text: counted from its last line end, if any.
    size_t after = 0;
    if (std::memchr(text.data(), '\n', text.size()) || std::memchr(text.data(), '\r', text.size())) {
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
        openForReplacing(data, action);  // on failure the DosFile cleans up
        return file;
    }
    if (mode == FileMode::Append) {
        refuseReadOnly(data, AT_FDCWD, data.hostPath, action);
        struct stat before {};
        data.appendCreated = lstat(r.host.c_str(), &before) != 0 && errno == ENOENT;
    }
    const bool current = mode == FileMode::Append && listingIsCurrent(parentOf(r.host));
    data.stream = std::fopen(r.host.c_str(), mode == FileMode::Read ? "rbe" : "abe");
    if (!data.stream) {
        int error = errno;
        throw PlatformError(action, data.dosPath, data.hostPath, errorText(error));
    }
    struct stat st {};
    if (fstat(fileno(data.stream), &st) == 0 && S_ISDIR(st.st_mode))
        throw PlatformError(action, data.dosPath, data.hostPath, errorText(EISDIR));
    if (mode == FileMode::Append) data.appendStart = st.st_size;
    if (mode == FileMode::Append)
        noteNewEntry(parentOf(r.host), std::filesystem::path(r.host).filename().string(), current);
    return file;
}
namespace {

constexpr size_t readBlockSize = 16 * 1024;

// True when characters are waiting in the buffer, reading the next block
// when it is used up; false at the end of the file.
bool bufferedText(DosFileData& d) {
    if (d.readPos < d.readEnd) return true;
    if (!d.readBuffer) d.readBuffer.reset(new char[readBlockSize]);
    size_t n = std::fread(d.readBuffer.get(), 1, readBlockSize, d.stream);
    if (n == 0 && std::ferror(d.stream)) throw PlatformError("cannot read", d.dosPath, d.hostPath, errorText(errno));
    d.readPos = 0;
    d.readEnd = n;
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
    DosFileData& d = readData(file);
    std::string text;
    if (d.readPos < d.readEnd) text.assign(d.readBuffer.get() + d.readPos, d.readEnd - d.readPos);
    d.readPos = d.readEnd;
    // One read of the size the file has, and a further one that finds its end.
    struct stat st {};
    std::size_t room = readBlockSize;
    if (fstat(fileno(d.stream), &st) == 0 && st.st_size > 0) room = static_cast<std::size_t>(st.st_size) + 1;
    for (;;) {
        const std::size_t had = text.size();
        text.resize(had + room);
        const std::size_t n = std::fread(text.data() + had, 1, room, d.stream);
        text.resize(had + n);
        if (n < room) break;
        room = readBlockSize;
    }
    if (std::ferror(d.stream)) throw PlatformError("cannot read", d.dosPath, d.hostPath, errorText(errno));
    return text;
}

int lineNumber(const DosFile& file) { return file.data ? file.data->line : 0; }

bool atEnd(DosFile& file) {
    if (!file.data || !file.data->stream || file.data->mode != FileMode::Read) return true;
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
    if (!file.data || !file.data->stream || file.data->staged) return;
    DosFileData& d = *file.data;
    if (d.mode == FileMode::Read) return;
    FILE* stream = d.stream;
    int error = 0;
    if (std::fflush(stream) != 0) error = errno;
    if (!error && fsync(fileno(stream)) != 0 && errno != EINVAL && errno != EROFS) error = errno;
    if (d.mode == FileMode::Append) {
        if (error || d.failure) {
            // A text that did not get out whole is cut off again.
            const int cut = discardAppend(d);
            if (!error) error = cut;
            if (d.failure) throw PlatformError("cannot write", d.dosPath, d.hostPath, *d.failure);
            throw PlatformError("cannot write", d.dosPath, d.hostPath, errorText(error));
        }
        // The appended text stays open, so that it can be cut back until it is placed.
        d.staged = true;
        return;
    }
    d.stream = nullptr;
    if (std::fclose(stream) != 0 && !error) error = errno;
    if (error || d.failure) {
        releaseDirectory(d);
        if (d.failure) throw PlatformError("cannot write", d.dosPath, d.hostPath, *d.failure);
        throw PlatformError("cannot write", d.dosPath, d.hostPath, errorText(error));
    }
    d.staged = true;
}

void placeFile(DosFile& file) {
    if (!file.data || !file.data->staged) return;
    DosFileData& d = *file.data;
    d.staged = false;
    if (d.mode == FileMode::Append) {
        FILE* stream = d.stream;
        d.stream = nullptr;
        if (stream) std::fclose(stream);  // the text was flushed and synced when staged
        return;
    }
    int error = 0;
    const bool current = listingIsCurrent(parentOf(d.hostPath));
    if (renameat(d.directory, d.tempName.c_str(), d.directory, d.targetName.c_str()) != 0) {
        error = errno;
    } else {
        noteNewEntry(parentOf(d.hostPath), d.targetName, current);
        d.tempName.clear();
    }
    releaseDirectory(d);
    if (error) throw PlatformError("cannot write", d.dosPath, d.hostPath, errorText(error));
}

void closeFile(DosFile& file) {
    if (!file.data || !file.data->stream) return;
    DosFileData& d = *file.data;
    if (d.mode == FileMode::Read) {
        FILE* stream = d.stream;
        d.stream = nullptr;
        std::fclose(stream);
        return;
    }
    stageFile(file);
    placeFile(file);
}

// ---------------------------------------------------------------- numbers

std::optional<double> parseNumberValue(std::string_view text) {
    auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);

    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::string normal;
    size_t digits = 0;
    bool leadingNonZero = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        if (text[i] != '0') leadingNonZero = true;
        normal.push_back(text[i++]);
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        normal.push_back(text[i++]);
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            normal.push_back(text[i++]);
            ++digits;
        }
    }
    if (digits == 0) return std::nullopt;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        normal.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            normal.push_back(text[i++]);
        }
        size_t exponentDigits = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            normal.push_back(text[i++]);
            ++exponentDigits;
        }
        if (exponentDigits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    if (normal.front() == '.') normal.insert(normal.begin(), '0');

    double value = 0;
    auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Beyond the range of a double: too small gives 0, too large infinity.
        value = (negativeExponent || !leadingNonZero) ? 0.0 : HUGE_VAL;
    } else if (ec != std::errc() || end != normal.data() + normal.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// ---------------------------------------------------------------- directory

bool fileExists(std::string_view name) {
    std::optional<Resolved> r = resolveIfReady(name, "cannot find");
    if (!r) return false;
    struct stat st {};
    if (stat(r->host.c_str(), &st) == 0) return S_ISREG(st.st_mode);
    // Only "does not exist" means no file; any other failure (a name too
    // long, a directory that cannot be searched) is the system's to say.
    int error = errno;
    if (error == ENOENT || error == ENOTDIR) return false;
    throw PlatformError("cannot find", std::string(name), r->host, errorText(error));
}

void deleteFile(std::string_view name) {
    Resolved r = resolve(name, "cannot delete");
    struct stat st {};
    if (lstat(r.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw PlatformError("cannot delete", std::string(name), r.host, errorText(EISDIR));
    forgetDirectory(parentOf(r.host));
    if (unlink(r.host.c_str()) != 0) throw PlatformError("cannot delete", std::string(name), r.host, errorText(errno));
}

std::string findFirstFile(std::string_view pattern) {
    Listing& l = listing();
    l.names.clear();
    l.next = 0;
    l.names = listMatches(pattern, l.skipped);
    return findNextFile();
}

std::size_t listingReadsForLookup() { return lookupListingReads; }

std::vector<std::string> takeSkippedNames() {
    Listing& l = listing();
    std::vector<std::string> out;
    for (std::string& path : l.skipped)
        if (l.named.insert(path).second) out.push_back(std::move(path));
    l.skipped.clear();
    std::sort(out.begin(), out.end());
    return out;
}

std::string findNextFile() {
    Listing& l = listing();
    if (l.next >= l.names.size()) return "";
    return l.names[l.next++];
}

std::string currentDirectory() { return "A:\\"; }

}  // namespace pd
