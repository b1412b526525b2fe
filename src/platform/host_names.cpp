#include "platform/host_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <set>

namespace pd {

namespace {

constexpr std::string_view temporaryEnd = ".tmp~";

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// When this process started (near enough: when the program was loaded).
const std::time_t processStart = std::time(nullptr);

}  // namespace

std::string temporaryNameOf(std::string_view name, long pid, unsigned attempt) {
    std::string text = "." + std::string(name.substr(0, 100)) + "." + std::to_string(pid);
    if (attempt > 0) text += "-" + std::to_string(attempt);
    return text + std::string(temporaryEnd);
}

long temporaryOwner(std::string_view name) {
    if (name.size() < 2 + temporaryEnd.size() || name.front() != '.' || !name.ends_with(temporaryEnd)) return 0;
    std::string_view stem = name.substr(1, name.size() - 1 - temporaryEnd.size());
    std::size_t dot = stem.rfind('.');
    if (dot == std::string_view::npos) return 0;
    std::string_view tag = stem.substr(dot + 1);
    std::size_t digits = 0;
    while (digits < tag.size() && isDigit(tag[digits])) ++digits;
    if (digits == 0 || digits > 9) return 0;
    std::string_view rest = tag.substr(digits);
    if (!rest.empty()) {
        if (rest.front() != '-' || rest.size() < 2) return 0;
        for (char ch : rest.substr(1))
            if (!isDigit(ch)) return 0;
    }
    long pid = 0;
    for (char ch : tag.substr(0, digits)) pid = pid * 10 + (ch - '0');
    return pid;
}

bool isTemporaryName(std::string_view name) { return temporaryOwner(name) > 0; }

void removeStaleTemporaries(const std::string& hostDirectory) {
    static std::set<std::string> cleaned;
    if (!cleaned.insert(hostDirectory).second) return;
    DIR* dir = opendir(hostDirectory.c_str());
    if (!dir) return;
    const int fd = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
        long owner = temporaryOwner(entry->d_name);
        if (owner <= 0) continue;
        struct stat file {};
        if (fstatat(fd, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(file.st_mode)) continue;
        if (owner == static_cast<long>(getpid())) {
            // This process's own number: a file of a killed run whose number
            // came round again is older than this run.
            if (file.st_mtime >= processStart) continue;
        } else if (kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH) {
            continue;  // its process still runs
        }
        unlinkat(fd, entry->d_name, 0);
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
