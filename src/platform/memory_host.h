// A file system in memory behind the file layer, for tests and fuzzing: no
// disk, no sync, and every call can be made to fail. It keeps, beside each
// file's bytes and each directory's entries, what a sync put on disk, so that
// a power loss (crash) drops exactly what was not synced.
//
// Calls are counted from 1; a fault names the call it hits:
// - `failAt`: that one call fails with `failError`;
// - `fullFrom`: from that call on the disk is full (writes, new files and
//   new directories fail with ENOSPC);
// - `killAt`: the process ends there: that call and every later one fail
//   (EIO) without touching a file, until the next run (endProcess or crash).
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host_files.h"

namespace pd {

struct MemoryHost final : HostFiles {
    // Installs itself, with an empty directory "/"; destroying it installs
    // the host's own files again.
    MemoryHost();
    ~MemoryHost() override;
    MemoryHost(const MemoryHost&) = delete;
    MemoryHost& operator=(const MemoryHost&) = delete;

    std::size_t calls = 0;
    // The bytes that reads handed out and writes took, since the last reset.
    std::size_t bytesRead = 0;
    std::size_t bytesWritten = 0;
    std::size_t failAt = 0;
    int failError = 5;  // EIO
    std::size_t fullFrom = 0;
    std::size_t killAt = 0;
    // The names of the calls made, in order ("open /a/B.VHD"), when set.
    bool keepLog = false;
    std::vector<std::string> log;
    // Other processes that run (their numbers), for the owners of temporary files.
    std::vector<long> otherProcesses;
    long pid = 4242;

    // Faults off and the counts at 0.
    void resetFaults();
    // The process ended: its handles are closed, everything it wrote stays;
    // the next run has another process number.
    void endProcess();
    // Power loss: as endProcess, and every file and directory is as its
    // last sync left it.
    void crash();
    bool killed() const { return dead; }

    // For setting up and checking, without counting calls; everything they
    // make is on disk at once.
    void putFile(const std::string& path, std::string_view bytes);
    void makeDirectories(const std::string& path);
    std::optional<std::string> fileBytes(const std::string& path) const;
    bool holdsFile(const std::string& path) const;
    // The bytes as a view, valid until the file changes.
    std::optional<std::string_view> fileView(const std::string& path) const;
    // Every file below the directory by its path relative to it ("d/TANK.VHD").
    std::map<std::string, std::string> filesUnder(const std::string& directory) const;
    // The paths of those files, without their bytes.
    std::vector<std::string> namesUnder(const std::string& directory) const;
    std::size_t openHandles() const { return handles.size(); }

    int open(const std::string& path, HostOpen how, unsigned mode, int& handle) override;
    int read(int handle, char* into, std::size_t size, std::size_t& got) override;
    int write(int handle, const char* from, std::size_t size) override;
    int truncate(int handle, std::uint64_t size) override;
    int sync(int handle) override;
    int close(int handle) override;
    int status(const std::string& path, HostStatus& status, bool followLink) override;
    int handleStatus(int handle, HostStatus& status) override;
    int list(const std::string& directory, std::vector<HostEntry>& entries) override;
    int rename(const std::string& from, const std::string& to) override;
    int remove(const std::string& path) override;
    int syncDirectory(const std::string& directory) override;
    int syncFileSystem(const std::string& directory) override;
    int makeDirectory(const std::string& path) override;
    int realPath(const std::string& path, std::string& real) override;
    int mayWrite(const std::string& path, const HostStatus& status) override;
    int lock(int handle, HostLock how) override;
    unsigned newFileMode() override { return 0644; }
    long processId() override { return pid; }
    bool processRuns(long owner) override;

    struct Node;

private:
    struct Handle {
        std::shared_ptr<Node> node;
        std::size_t position = 0;
        HostOpen how = HostOpen::Read;
        bool locked = false;
    };
    std::shared_ptr<Node> root;
    // The open handles with their numbers, in the order opened: a run holds
    // a few at a time, so that opening one allocates nothing once the row
    // has room.
    std::vector<std::pair<int, Handle>> handles;
    int nextHandle = 3;
    std::int64_t clock = 1'000'000'000;
    bool dead = false;
    std::uint64_t nextInode = 2;

    // Counts the call; 0 to go on, or the error it fails with. `fills` marks
    // a call that a full disk refuses.
    int step(const char* what, std::string_view path, bool fills, std::string_view second = {});
    std::shared_ptr<Node> find(const std::string& path) const;
    std::vector<std::pair<int, Handle>>::iterator findHandle(int handle);
    // The directory that holds the path's last name, which `name` views.
    Node* parentOf(const std::string& path, std::string_view& name, int& error) const;
    std::shared_ptr<Node> newNode(bool directory);
    // The first `count` parts of a path as directories, made where missing;
    // the last of them.
    Node* makeDirectoriesOn(const std::vector<std::string_view>& parts, std::size_t count);
    void touch(Node& node);
};

}  // namespace pd
