// The host calls of the file layer, behind one interface as the console's
// device is behind its backend: the host's own files (the default), or a
// file system in memory for tests and fuzzing (platform/memory_host.h) that
// can fail any call and lose what was not synced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pd {

enum class HostKind : unsigned char { Missing, File, Directory, Link, Other };

struct HostStatus {
    HostKind kind = HostKind::Missing;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    unsigned mode = 0;  // the permission bits
    unsigned owner = 0;
};

struct HostEntry {
    std::string name;
    HostKind kind = HostKind::Missing;  // Missing when the listing does not tell
};

enum class HostOpen : unsigned char {
    Read,       // an existing file, from its start
    // A new file that must not exist yet, for writing. Its handle holds a
    // shared lock on it from before its name appears, where the system can.
    CreateNew,
    Append,     // writing at the end, the file made when it is missing
};

// The kernel's advisory lock on an open file: shared, held by every handle
// of a writer, or exclusive and taken only when no other handle holds one
// (EWOULDBLOCK otherwise). A handle's lock goes when the handle is closed,
// and with the process.
enum class HostLock : unsigned char { Shared, TryExclusive };

// Every call returns 0 or the system's error number (ENOENT, ENOSPC, ...).
struct HostFiles {
    virtual ~HostFiles() = default;
    virtual int open(const std::string& path, HostOpen how, unsigned mode, int& handle) = 0;
    virtual int read(int handle, char* into, std::size_t size, std::size_t& got) = 0;
    // All of the bytes, or an error.
    virtual int write(int handle, const char* from, std::size_t size) = 0;
    virtual int truncate(int handle, std::uint64_t size) = 0;
    // The file's data on disk.
    virtual int sync(int handle) = 0;
    virtual int close(int handle) = 0;
    virtual int status(const std::string& path, HostStatus& status, bool followLink) = 0;
    virtual int handleStatus(int handle, HostStatus& status) = 0;
    // The entries of a directory but "." and "..", in no particular order.
    virtual int list(const std::string& directory, std::vector<HostEntry>& entries) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    virtual int remove(const std::string& path) = 0;
    // The directory's entries on disk (new names, renames and removals).
    virtual int syncDirectory(const std::string& directory) = 0;
    // The data of every file of the file system that holds the directory on
    // disk, in one go.
    virtual int syncFileSystem(const std::string& directory) = 0;
    virtual int makeDirectory(const std::string& path) = 0;
    // The path with its symbolic links followed.
    virtual int realPath(const std::string& path, std::string& real) = 0;
    // 0 when this user may write the file that `status` describes, else EACCES or EROFS.
    virtual int mayWrite(const std::string& path, const HostStatus& status) = 0;
    virtual int lock(int handle, HostLock how) = 0;

    // Not file calls: the permission bits of a new file (the user's mask
    // applied), this process's number and whether another process runs.
    virtual unsigned newFileMode() = 0;
    virtual long processId() = 0;
    virtual bool processRuns(long pid) = 0;
    // How many syncs the commit may run at once; 1 runs them one after
    // another in a fixed order, as a test that counts calls needs.
    virtual unsigned syncThreads() const { return 1; }
};

// The backend in use.
HostFiles& hostFiles();
// Installs a backend; nullptr installs the host's own files again. What the
// file layer holds about directories is dropped then.
void installHostFiles(HostFiles* backend);
// Counts the installations, so that what is held about a backend's files is
// known to be of an earlier one.
std::size_t hostGeneration();
// Drops what the file layer holds about the files in use (the directories
// it has prepared and listed), as a new installation does, so that the next
// call sees the files as a new run would. Tests call it between tests.
void forgetHeldFileState();

}  // namespace pd
