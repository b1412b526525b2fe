#include "platform/host_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <random>
#include <set>

namespace pd {

namespace {

constexpr std::string_view temporaryMark = ".postdesign-";
constexpr std::string_view temporaryEnd = ".tmp~";
constexpr std::size_t temporaryDigits = 16;
// Where a temporary file cannot be made locked before it is named, it is
// made without permission bits and gets its mode once it is locked: one
// without them whose lock can be taken may be in that moment, and is stale
// only when it is older than this.
constexpr int unlockedSeconds = 3600;

bool isHexDigit(char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'); }

std::uint64_t randomNumber() {
    static std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), static_cast<unsigned>(getpid()),
                           static_cast<unsigned>(std::time(nullptr))};
        return std::mt19937_64(seed);
    }();
    return generator();
}

}  // namespace

std::string temporaryNameOf(std::string_view name) {
    static const char hex[] = "0123456789abcdef";
    std::uint64_t number = randomNumber();
    std::string digits(temporaryDigits, '0');
    for (std::size_t i = temporaryDigits; i-- > 0; number >>= 4) digits[i] = hex[number & 15];
    return "." + std::string(name.substr(0, 100)) + std::string(temporaryMark) + digits + std::string(temporaryEnd);
}

bool isTemporaryName(std::string_view name) {
    const std::size_t tail = temporaryMark.size() + temporaryDigits + temporaryEnd.size();
    if (name.size() < 2 + tail || name.front() != '.' || !name.ends_with(temporaryEnd)) return false;
    std::string_view rest = name.substr(name.size() - tail);
    if (!rest.starts_with(temporaryMark)) return false;
    for (char ch : rest.substr(temporaryMark.size(), temporaryDigits))
        if (!isHexDigit(ch)) return false;
    return true;
}

namespace {

// The file is made without a name (O_TMPFILE), locked, and only then linked
// under its name, so that no moment exists in which it is there unlocked.
// -1 when the file system or the system cannot do this.
int createLockedThenNamed(int directory, unsigned mode, std::string& tempName, std::string_view name) {
#ifdef O_TMPFILE
    int fd = openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX) != 0) {
        close(fd);
        return -1;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        tempName = temporaryNameOf(name);
        if (linkat(AT_FDCWD, self.c_str(), directory, tempName.c_str(), AT_SYMLINK_FOLLOW) == 0) return fd;
        if (errno != EEXIST) break;
    }
    close(fd);
#else
    (void)directory, (void)mode, (void)tempName, (void)name;
#endif
    return -1;
}

}  // namespace

int createTemporaryFile(int directory, std::string_view name, unsigned mode, std::string& tempName) {
    if (int fd = createLockedThenNamed(directory, mode, tempName, name); fd >= 0) return fd;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        tempName = temporaryNameOf(name);
        // Made without permission bits, which it gets once it is locked: a
        // kill in between leaves a file that is taken for stale only when old.
        int fd = openat(directory, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        int locked = 0;
        while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (locked == 0) fchmod(fd, static_cast<mode_t>(mode));
        return fd;
    }
    errno = EEXIST;
    return -1;
}

void removeStaleTemporaries(const std::string& hostDirectory) {
    static std::set<std::string> cleaned;
    if (!cleaned.insert(hostDirectory).second) return;
    DIR* dir = opendir(hostDirectory.c_str());
    if (!dir) return;
    const int directory = dirfd(dir);
    const std::time_t now = std::time(nullptr);
    while (dirent* entry = readdir(dir)) {
        if (!isTemporaryName(entry->d_name)) continue;
        const int fd = openat(directory, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat file {};
        // Its writer holds the lock until the file is in place or removed.
        const bool settled = fstat(fd, &file) == 0 && S_ISREG(file.st_mode) &&
                             ((file.st_mode & 07777) != 0 || file.st_mtime + unlockedSeconds <= now);
        if (settled && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(directory, entry->d_name, 0);
        close(fd);
    }
    closedir(dir);
}

bool isDosName(std::string_view name) {
    for (char ch : name) {
        auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F || ch == '\\') return false;
    }
    return true;
}

std::string printableName(std::string_view name) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (char ch : name) {
        auto byte = static_cast<unsigned char>(ch);
        if (ch == '\n') {
            out += "\\n";
        } else if (ch == '\r') {
            out += "\\r";
        } else if (ch == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string skippedNameMessage(std::string_view hostPath) {
    return "skipped " + printableName(hostPath) + ": the name cannot be a DOS name (a control character or \"\\\")";
}

}  // namespace pd
