// The hand-over file on the disk: read whole, written atomically.
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "handover/handover.h"
#include "platform/commit.h"
#include "platform/host_names.h"

namespace pd {

namespace {

std::string reason() { return std::strerror(errno); }

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    // Closes now and reports whether the close succeeded.
    bool close() {
        int r = ::close(fd);
        fd = -1;
        return r == 0;
    }
};

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The file that is really replaced: a symbolic link is followed, so the link
// stays and its target gets the new text.
std::string targetOf(const std::string& hostPath) {
    std::error_code ec;
    if (std::filesystem::is_symlink(hostPath, ec)) {
        auto resolved = std::filesystem::weakly_canonical(hostPath, ec);
        if (!ec) return resolved.string();
    }
    return hostPath;
}

}  // namespace

DesignState readHandoverFile(const std::string& hostPath) {
    Descriptor file;
    // Opened without waiting, so that a FIFO or a device never blocks the
    // program; only a regular file is read.
    file.fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file.fd < 0) throw HandoverError(hostPath + ": cannot read: " + reason());
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) throw HandoverError(hostPath + ": cannot read: " + reason());
    if (S_ISDIR(info.st_mode)) throw HandoverError(hostPath + ": cannot read: " + std::strerror(EISDIR));
    if (!S_ISREG(info.st_mode)) throw HandoverError(hostPath + ": cannot read: not a regular file");
    const std::string tooLarge = hostPath + ": cannot read: larger than " +
                                 std::to_string(handoverSizeLimit / (1024 * 1024)) + " MiB";
    if (info.st_size > static_cast<off_t>(handoverSizeLimit)) throw HandoverError(tooLarge);
    std::string text;
    char buffer[65536];
    for (;;) {
        if (text.size() > handoverSizeLimit) throw HandoverError(tooLarge);  // grown while read
        ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw HandoverError(hostPath + ": cannot read: " + reason());
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return stateFromJson(text, hostPath);
}

void writeHandoverFile(const std::string& hostPath, const DesignState& state) {
    std::string text;
    try {
        text = stateToJson(state);
    } catch (const HandoverError& e) {
        throw HandoverError(hostPath + ": " + e.what());
    }

    const std::string target = targetOf(hostPath);
    std::filesystem::path targetPath(target);
    std::filesystem::path directory = targetPath.parent_path();
    if (directory.empty()) directory = ".";
    // The temporary file is named as the file layer names its own, so that
    // one a killed run left is removed by a later one and never listed.
    prepareDirectory(directory.string());
    std::string temporary;
    Descriptor file;
    // Made without permission bits and locked before it gets them, as the
    // file layer makes its own: a later run removes it only once its lock
    // can be taken. The lock is held until the file is renamed (past its close).
    Descriptor lock;
    for (unsigned attempt = 0; file.fd < 0 && attempt < 100; ++attempt) {
        temporary = (directory / temporaryNameOf(targetPath.filename().string())).string();
        file.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0);
        if (file.fd < 0 && errno != EEXIST) break;
    }
    if (file.fd < 0) throw HandoverError(hostPath + ": cannot write: " + reason());
    while (::flock(file.fd, LOCK_SH) != 0 && errno == EINTR) {
    }
    ::fchmod(file.fd, 0600);
    lock.fd = ::dup(file.fd);

    auto fail = [&](const std::string& why) {
        ::unlink(temporary.c_str());
        throw HandoverError(hostPath + ": cannot write: " + why);
    };

    // The new file keeps the permissions of the one it replaces (a new one
    // stays private to the user, as it was made).
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(file.fd, old.st_mode & 07777);

    if (!writeAll(file.fd, text)) fail(reason());
    if (::fsync(file.fd) != 0) fail(reason());
    if (!file.close()) fail(reason());
    if (::rename(temporary.c_str(), target.c_str()) != 0) fail(reason());

    // Make the rename itself last; a directory that cannot be synced is no failure.
    int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace pd
