#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace pd {

namespace {

HostKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return HostKind::File;
    if (S_ISDIR(mode)) return HostKind::Directory;
    if (S_ISLNK(mode)) return HostKind::Link;
    return HostKind::Other;
}

void fill(HostStatus& out, const struct stat& st) {
    out.kind = kindOf(st.st_mode);
    out.size = static_cast<std::uint64_t>(st.st_size);
    out.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    out.device = st.st_dev;
    out.inode = st.st_ino;
    out.mode = st.st_mode & 07777;
    out.owner = st.st_uid;
}

long posixPid = 0;

int result(int value) { return value == 0 ? 0 : errno; }

// The host's own files, through the system's calls.
struct PosixHost final : HostFiles {
    const uid_t user = geteuid();
    unsigned fileMode = 0;
    bool fileModeKnown = false;

    int open(const std::string& path, HostOpen how, unsigned mode, int& handle) override {
        int flags = O_CLOEXEC;
        switch (how) {
            case HostOpen::Read: flags |= O_RDONLY; break;
            case HostOpen::CreateNew: flags |= O_WRONLY | O_CREAT | O_EXCL; break;
            case HostOpen::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
        }
        if (how == HostOpen::CreateNew) {
            if (int error = createLocked(path, mode, handle); error != ENOTSUP) return error;
            flags = O_CLOEXEC | O_WRONLY | O_CREAT | O_EXCL;
        }
        handle = ::open(path.c_str(), flags, static_cast<mode_t>(how == HostOpen::CreateNew ? 0 : mode));
        if (handle < 0) return errno;
        if (how == HostOpen::CreateNew) {
            // Made without permission bits, which it gets once it is locked:
            // one without them whose lock can be taken may be in between.
            while (flock(handle, LOCK_SH) != 0 && errno == EINTR) {
            }
            ::fchmod(handle, finalMode(mode));
            return 0;
        }
        // The user's mask takes bits off a new file; a file that replaces
        // one with those bits gets them back.
        if (how == HostOpen::CreateNew && (mode & ~newFileMode() & 07777) != 0) ::fchmod(handle, mode);
        return 0;
    }
    // The mode a new file ends with: the user's mask takes bits off it, but a
    // file that replaces one with those bits gets them back.
    unsigned finalMode(unsigned mode) {
        return (mode & ~newFileMode() & 07777) != 0 ? mode & 07777 : mode & newFileMode();
    }
    // A new file made without a name (O_TMPFILE), locked, and only then
    // linked under its name, so that no moment exists in which it is there
    // unlocked. ENOTSUP when the file system or the system cannot.
    int createLocked(const std::string& path, unsigned mode, int& handle) {
#ifdef O_TMPFILE
        std::string directory = path.substr(0, path.rfind('/') + 1);
        if (directory.empty()) directory = ".";
        handle = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(mode));
        if (handle < 0) {
            handle = -1;
            return ENOTSUP;
        }
        int error = 0;
        while ((error = flock(handle, LOCK_SH) != 0 ? errno : 0) == EINTR) {
        }
        const std::string self = "/proc/self/fd/" + std::to_string(handle);
        if (!error && linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0)
            error = errno;
        if (error) {
            ::close(handle);
            handle = -1;
            // Without /proc or locks the file is made as any other.
            return error == EEXIST ? EEXIST : ENOTSUP;
        }
        if ((mode & ~newFileMode() & 07777) != 0) ::fchmod(handle, mode);
        return 0;
#else
        (void)path, (void)mode, (void)handle;
        return ENOTSUP;
#endif
    }
    int read(int handle, char* into, std::size_t size, std::size_t& got) override {
        for (;;) {
            ssize_t n = ::read(handle, into, size);
            if (n >= 0) {
                got = static_cast<std::size_t>(n);
                return 0;
            }
            if (errno != EINTR) return errno;
        }
    }
    int write(int handle, const char* from, std::size_t size) override {
        while (size > 0) {
            ssize_t n = ::write(handle, from, size);
            if (n < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            from += n;
            size -= static_cast<std::size_t>(n);
        }
        return 0;
    }
    int truncate(int handle, std::uint64_t size) override {
        return result(ftruncate(handle, static_cast<off_t>(size)));
    }
    int sync(int handle) override {
        if (fdatasync(handle) == 0) return 0;
        // A file system that cannot sync (a pipe, a read-only mount) has nothing to lose.
        return errno == EINVAL || errno == EROFS ? 0 : errno;
    }
    int close(int handle) override { return result(::close(handle)); }
    int status(const std::string& path, HostStatus& out, bool followLink) override {
        struct stat st {};
        if ((followLink ? ::stat(path.c_str(), &st) : lstat(path.c_str(), &st)) != 0) {
            out = HostStatus{};
            return errno;
        }
        fill(out, st);
        return 0;
    }
    int handleStatus(int handle, HostStatus& out) override {
        struct stat st {};
        if (fstat(handle, &st) != 0) return errno;
        fill(out, st);
        return 0;
    }
    int list(const std::string& directory, std::vector<HostEntry>& entries) override {
        entries.clear();
        DIR* dir = opendir(directory.c_str());
        if (!dir) return errno;
        errno = 0;
        while (dirent* entry = readdir(dir)) {
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            HostKind kind = HostKind::Missing;
            switch (entry->d_type) {
                case DT_REG: kind = HostKind::File; break;
                case DT_DIR: kind = HostKind::Directory; break;
                case DT_LNK: kind = HostKind::Link; break;
                case DT_UNKNOWN: break;
                default: kind = HostKind::Other; break;
            }
            entries.push_back({name, kind});
        }
        const int error = errno;
        closedir(dir);
        return error;
    }
    int rename(const std::string& from, const std::string& to) override {
        return result(::rename(from.c_str(), to.c_str()));
    }
    int remove(const std::string& path) override { return result(unlink(path.c_str())); }
    int syncDirectory(const std::string& directory) override {
        int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return errno;
        int error = fsync(fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
        ::close(fd);
        return error;
    }
    int syncFileSystem(const std::string& directory) override {
        int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return errno;
        int error = syncfs(fd) == 0 ? 0 : errno;
        ::close(fd);
        return error;
    }
    int makeDirectory(const std::string& path) override { return result(mkdir(path.c_str(), 0777)); }
    int realPath(const std::string& path, std::string& real) override {
        char* resolved = realpath(path.c_str(), nullptr);
        if (!resolved) return errno;
        real = resolved;
        std::free(resolved);
        return 0;
    }
    int mayWrite(const std::string& path, const HostStatus& st) override {
        // A file without any write bit is refused to the superuser too, who
        // may write anything: the mode says what the file's owner wants. The
        // owner's own bits decide for the owner (no call needed); the system
        // decides for everyone else (groups, access lists, root).
        if ((st.mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
        if (user == 0) return 0;  // a read-only file system refuses the temporary file
        if (st.owner == user) return (st.mode & S_IWUSR) ? 0 : EACCES;
        return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
    }
    int lock(int handle, HostLock how) override {
        const int operation = how == HostLock::Shared ? LOCK_SH : LOCK_EX | LOCK_NB;
        for (;;) {
            if (flock(handle, operation) == 0) return 0;
            if (errno != EINTR) return errno;
        }
    }
    unsigned newFileMode() override {
        if (!fileModeKnown) {
            mode_t mask = umask(0);
            umask(mask);
            fileMode = 0666 & ~mask;
            fileModeKnown = true;
        }
        return fileMode;
    }
    long processId() override {
        // Asked once; a forked child asks again, its number being its own.
        static bool watching = (pthread_atfork(nullptr, nullptr, [] { posixPid = 0; }), true);
        (void)watching;
        if (posixPid == 0) posixPid = static_cast<long>(getpid());
        return posixPid;
    }
    bool processRuns(long owner) override {
        return kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH;
    }
    // Syncs from many threads at once let the file system put them on disk
    // together (one journal commit for many files) without waiting on other
    // programs' data, as a sync of the whole file system would.
    unsigned syncThreads() const override { return 16; }
};

PosixHost& posixHost() {
    static PosixHost host;
    return host;
}

HostFiles* installed = nullptr;
std::size_t generation = 0;

}  // namespace

HostFiles& hostFiles() { return installed ? *installed : posixHost(); }

void installHostFiles(HostFiles* backend) {
    installed = backend;
    ++generation;
}

std::size_t hostGeneration() { return generation; }

void forgetHeldFileState() { ++generation; }

}  // namespace pd
