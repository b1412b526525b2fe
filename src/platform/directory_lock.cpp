/*
 * Takes exclusive locks on directories for this process and counts how often each is held.
 * lockDirectories turns the paths into open descriptors keyed by device and inode, drops
 * duplicates, sorts them and locks them one after another, polling while another program holds
 * one. The process-wide map owns the descriptors of held locks; a DirectoryLocks object carries
 * only keys, each standing for one count. Releasing a key lowers its count, and the last one
 * closes the descriptor.
 */
#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <thread>

#include "platform/dosfs.h"

namespace pd {

namespace {

using Key = std::pair<unsigned long long, unsigned long long>;

struct HeldLock {
    int fd = -1;
    int count = 0;
};

std::map<Key, HeldLock>& heldLocks() {
    static std::map<Key, HeldLock> locks;
    return locks;
}

void releaseOne(const Key& key) {
    auto& locks = heldLocks();
    auto found = locks.find(key);
    if (found == locks.end()) return;
    if (--found->second.count > 0) return;
    close(found->second.fd);  // closing the descriptor lets go of the lock
    locks.erase(found);
}

constexpr auto pollInterval = std::chrono::milliseconds(50);

}  // namespace

DirectoryLocks& DirectoryLocks::operator=(DirectoryLocks&& other) noexcept {
    if (this != &other) {
        release();
        // The exchange empties `other`, so that its destructor does not give back the same counts
        // again.
        held = std::exchange(other.held, {});
    }
    return *this;
}

void DirectoryLocks::release() {
    for (auto key = held.rbegin(); key != held.rend(); ++key) releaseOne(*key);
    held.clear();
}

void DirectoryLocks::add(DirectoryLocks&& other) {
    // The counts in the map stay as they are, since the keys only change owner. A key may now
    // stand here twice, and release then lowers its count twice.
    held.insert(held.end(), other.held.begin(), other.held.end());
    other.held.clear();
}

std::string directoryOfFile(const std::string& dosPath) {
    const std::size_t cut = dosPath.rfind('\\');
    if (cut != std::string::npos) return dosPath.substr(0, cut + 1);
    if (dosPath.size() >= 2 && dosPath[1] == ':') return dosPath.substr(0, 2) + "\\";
    return "A:\\";
}

DirectoryLocks lockDirectories(const std::vector<std::string>& dosDirectories, const LockWait& wait) {
    struct Wanted {
        Key key;
        int fd;
        std::string dos;
        std::string host;
    };
    std::vector<Wanted> wanted;
    for (const std::string& dos : dosDirectories) {
        std::string host;
        try {
            host = hostPathOf(dos);
        } catch (const PlatformError&) {
            continue;
        }
        // The descriptor is closed on exec: a program started by this run would otherwise inherit
        // it and keep the lock alive after this run closed its own.
        const int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (fstat(fd, &st) != 0) {
            close(fd);
            continue;
        }
        const Key key{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
        // Compared by identity, not by text, so two paths that lead to one directory give a single
        // entry.
        const bool twice = std::any_of(wanted.begin(), wanted.end(), [&](const Wanted& w) { return w.key == key; });
        if (twice) {
            close(fd);
            continue;
        }
        wanted.push_back({key, fd, dos, host});
    }
    std::sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) { return a.key < b.key; });

    DirectoryLocks locks;
    // Entries before `first` are already closed or belong to the map, so only the rest are closed
    // here.
    auto closeFrom = [&](std::size_t first) {
        for (std::size_t i = first; i < wanted.size(); ++i) close(wanted[i].fd);
    };
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        Wanted& w = wanted[i];
        auto& held = heldLocks();
        // A lock tried through the new descriptor would conflict with the one this process has, so
        // the count goes up and the new descriptor is closed.
        if (auto found = held.find(w.key); found != held.end()) {
            ++found->second.count;
            locks.held.push_back(w.key);
            close(w.fd);
            continue;
        }
        bool told = false;
        for (;;) {
            // Tried without blocking, so that `stop` can be asked between attempts.
            if (flock(w.fd, LOCK_EX | LOCK_NB) == 0) break;
            const int error = errno;
            if (error == EINTR) continue;
            if (error != EWOULDBLOCK) break;  // no locks on this file system: the run goes on without
            if (!told && wait.waiting) wait.waiting(w.dos, w.host);
            told = true;
            if (wait.stop && wait.stop()) {
                if (wait.over) wait.over();
                closeFrom(i);
                // Leaving by the exception destroys `locks`, which gives back what this call had
                // taken so far.
                throw PlatformError("cannot write", w.dos, w.host,
                                    "another program is writing there, and the wait for it was ended");
            }
            std::this_thread::sleep_for(pollInterval);
        }
        if (told && wait.over) wait.over();
        // Also reached when the file system offers no locks: the descriptor is recorded all the
        // same, so release closes it.
        held[w.key] = HeldLock{w.fd, 1};
        locks.held.push_back(w.key);
    }
    return locks;
}

}  // namespace pd
