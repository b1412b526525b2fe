// One writer per directory: a run takes an exclusive lock on each directory
// it writes before it reads what it will rewrite there, and holds it until
// that directory is done. The lock is the kernel's advisory lock (flock) on
// the directory itself: no lock file is left, and a run that is killed
// holds nothing.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pd {

// How a run waits for a directory that another program holds.
struct LockWait {
    // Told once per wait, with the DOS path and the host path of the directory.
    std::function<void(const std::string& dosDirectory, const std::string& hostDirectory)> waiting;
    // Asked while waiting, a few times a second; true ends the wait (Ctrl-C).
    std::function<bool()> stop;
    // The wait that was told is over (the lock taken, or the wait ended).
    std::function<void()> over;
};

// The locks a run holds; released when it goes. A directory this process
// holds already is counted once more, so that a save inside a batch that
// holds the directory does not wait for itself.
struct DirectoryLocks {
    DirectoryLocks() = default;
    DirectoryLocks(DirectoryLocks&& other) noexcept : held(std::exchange(other.held, {})) {}
    DirectoryLocks& operator=(DirectoryLocks&& other) noexcept;
    DirectoryLocks(const DirectoryLocks&) = delete;
    DirectoryLocks& operator=(const DirectoryLocks&) = delete;
    ~DirectoryLocks() { release(); }
    void release();
    // Takes over the locks of `other` as well.
    void add(DirectoryLocks&& other);
    std::vector<std::pair<unsigned long long, unsigned long long>> held;  // device and inode
};

// Locks each directory (DOS paths; a file's directory is its part up to the
// last "\"), in the order of their device and inode, so that two runs that
// want the same directories never wait for each other. A directory that does
// not exist or cannot be opened is not locked (its writes then fail and say
// why). A wait that `wait.stop` ends raises PlatformError.
DirectoryLocks lockDirectories(const std::vector<std::string>& dosDirectories, const LockWait& wait);

// The directory part of a DOS path of a file, up to and with its last "\"
// ("A:\" for a name without one, the drive's root for "C:NAME").
std::string directoryOfFile(const std::string& dosPath);

}  // namespace pd
