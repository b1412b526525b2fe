/*
 * Keeps a file tree in memory in place of the host's disk, with two states side by side: what the
 * running program sees and what its syncs have put on disk. The file calls pass through step,
 * which counts them and may fail them or kill the process. Handles share ownership of their node,
 * so an open file lives on after its name is removed or replaced. endProcess drops the handles and
 * keeps the tree; crash also takes the tree back to its synced state. putFile and makeDirectories
 * set a tree up without step, and what they make counts as synced.
 */
#include "platform/memory_host.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string_view>

namespace pd {

// A file or a directory of the tree. syncedData has a meaning only while dataSynced is false. The
// two entry maps share their child nodes, so syncing a directory saves names and not the data of
// the files they lead to.
struct MemoryHost::Node {
    bool directory = false;
    std::uint64_t inode = 0;
    unsigned mode = 0644;
    std::int64_t modified = 0;
    std::string data;
    // What the last sync put on disk: the data itself until it changes
    // after that sync, so that a synced file is not held twice.
    bool dataSynced = true;
    std::string syncedData;
    std::map<std::string, std::shared_ptr<Node>, std::less<>> entries;
    std::map<std::string, std::shared_ptr<Node>, std::less<>> syncedEntries;
};

namespace {

// The data is about to change: what the last sync put on disk is kept
// apart from it.
void keepSynced(MemoryHost::Node& node) {
    // Only the first change after a sync makes the copy. With "A" synced, a write that makes it
    // "AB" keeps "A"; the next one, to "ABC", must return here, or the unsynced "AB" would pass
    // for what is on disk.
    if (!node.dataSynced) return;
    node.syncedData = node.data;
    node.dataSynced = false;
}

// The parts of a path, "." and ".." taken out, as views into it, in
// `parts` (whose storage is used again), so that a lookup copies no name.
void viewsOf(std::string_view path, std::vector<std::string_view>& parts) {
    // ".." is worked out on the text alone, without a look at the tree: "/a/./b//../c" gives a and
    // c, and a ".." at the root is dropped. The views are good only while the path's storage
    // lives.
    parts.clear();
    const char* at = path.data();
    const char* const end = at + path.size();
    while (at != end) {
        const auto* slash = static_cast<const char*>(std::memchr(at, '/', static_cast<std::size_t>(end - at)));
        const char* stop = slash ? slash : end;
        const std::string_view part(at, static_cast<std::size_t>(stop - at));
        at = slash ? slash + 1 : end;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
}

// The same parts as names of their own.
std::vector<std::string> partsOf(const std::string& path) {
    std::vector<std::string_view> views;
    viewsOf(path, views);
    return std::vector<std::string>(views.begin(), views.end());
}

}  // namespace

MemoryHost::MemoryHost() {
    // The root must exist before the backend is installed, as every lookup starts from it.
    root = newNode(true);
    installHostFiles(this);
}

// Puts back the host's own files, not a backend that was installed before this one.
MemoryHost::~MemoryHost() { installHostFiles(nullptr); }

// Sets the count back to 0, so that fault numbers set afterwards count from the next call. A
// killed process stays dead until endProcess.
void MemoryHost::resetFaults() {
    calls = 0;
    bytesRead = 0;
    bytesWritten = 0;
    failAt = 0;
    fullFrom = 0;
    killAt = 0;
    log.clear();
}

// Dropping the handles drops their locks too. The new process number makes records of the old one
// look left behind, as processRuns no longer knows it unless it is among otherProcesses. Unsynced
// changes stay visible, as they do when a process dies and the system runs on.
void MemoryHost::endProcess() {
    handles.clear();
    dead = false;
    killAt = 0;
    ++pid;
}

void MemoryHost::crash() {
    endProcess();
    std::function<void(Node&)> restore = [&](Node& node) {
        if (!node.directory) {
            // The test matters when a node is reached twice. After a rename between directories
            // with only the target directory synced, both hold the node; the second visit finds
            // dataSynced set and leaves the restored data alone.
            if (!node.dataSynced) node.data = std::move(node.syncedData);
            node.dataSynced = true;
            node.syncedData.clear();
            return;
        }
        // The names go back first, so that the walk below follows the synced entries: a file
        // removed without a directory sync returns, and one created without it is gone.
        node.entries = node.syncedEntries;
        for (auto& [name, child] : node.entries) restore(*child);
    };
    restore(*root);
}

std::shared_ptr<MemoryHost::Node> MemoryHost::newNode(bool directory) {
    auto node = std::make_shared<Node>();
    node->directory = directory;
    // Numbers are not used again, so a file that takes another's name can be told from it by its
    // inode.
    node->inode = nextInode++;
    node->mode = directory ? 0755 : 0644;
    node->modified = clock;
    return node;
}

// Each change moves the clock on by 1000 ns, so that two changes never bear the same time, however
// fast they follow each other.
void MemoryHost::touch(Node& node) {
    clock += 1000;
    node.modified = clock;
}

// Callers run this before they change the tree, so that a failed call leaves no trace there; close
// is the exception. Calls count from 1, and 0 turns a fault off. With failAt at 3 the third call
// alone fails, while fullFrom at 3 fails each filling call from the third on. The killed call is
// still counted and logged, and later ones are neither.
int MemoryHost::step(const char* what, std::string_view path, bool fills, std::string_view second) {
    if (dead) return EIO;
    ++calls;
    if (keepLog) {
        std::string& entry = log.emplace_back(what);
        entry.append(" ").append(path);
        if (!second.empty()) entry.append(" ").append(second);
    }
    if (killAt != 0 && calls == killAt) {
        dead = true;
        return EIO;
    }
    if (failAt != 0 && calls == failAt) return failError;
    if (fills && fullFrom != 0 && calls >= fullFrom) return ENOSPC;
    return 0;
}

std::shared_ptr<MemoryHost::Node> MemoryHost::find(const std::string& path) const {
    // The storage is kept from call to call, one per thread, and viewsOf empties it first, so the
    // old views in it are never read.
    thread_local std::vector<std::string_view> parts;
    viewsOf(path, parts);
    const Node* node = root.get();
    // Walks by pointer and copies only the last shared pointer, which spares a count up and down
    // for each directory on the way.
    const std::shared_ptr<Node>* held = &root;
    for (std::string_view part : parts) {
        if (!node->directory) return nullptr;
        auto found = node->entries.find(part);
        if (found == node->entries.end()) return nullptr;
        held = &found->second;
        node = held->get();
    }
    return *held;
}

// Finds the directory that holds the last part of the path, without asking whether that part
// exists. The name is a view into `path` and must not outlive it. EBUSY stands for the root, which
// has no parent; status relies on that to tell it from a real failure.
MemoryHost::Node* MemoryHost::parentOf(const std::string& path, std::string_view& name, int& error) const {
    thread_local std::vector<std::string_view> parts;
    viewsOf(path, parts);
    if (parts.empty()) {
        error = EBUSY;
        return nullptr;
    }
    name = parts.back();
    parts.pop_back();
    Node* node = root.get();
    for (std::string_view part : parts) {
        auto found = node->entries.find(part);
        if (found == node->entries.end()) {
            error = ENOENT;
            return nullptr;
        }
        node = found->second.get();
        if (!node->directory) {
            error = ENOTDIR;
            return nullptr;
        }
    }
    error = 0;
    return node;
}

void MemoryHost::putFile(const std::string& path, std::string_view bytes) {
    thread_local std::vector<std::string_view> parts;
    viewsOf(path, parts);
    if (parts.empty()) return;  // the root is no file
    Node* parent = makeDirectoriesOn(parts, parts.size() - 1);
    const std::string_view name = parts.back();
    auto at = parent->entries.find(name);
    if (at == parent->entries.end()) at = parent->entries.emplace(name, nullptr).first;
    std::shared_ptr<Node>& node = at->second;
    // A file that is there keeps its node, and with it its inode, its mode and the handles open on
    // it. A directory of that name gives way to a new file.
    if (!node || node->directory) node = newNode(false);
    node->data = bytes;
    node->dataSynced = true;
    node->syncedData.clear();
    touch(*node);
    // The directory as it is now is on disk. Most puts replace the bytes of
    // a file that is there, which leaves its entries as they were.
    if (parent->syncedEntries != parent->entries) parent->syncedEntries = parent->entries;
}

void MemoryHost::makeDirectories(const std::string& path) {
    std::vector<std::string_view> parts;
    viewsOf(path, parts);
    makeDirectoriesOn(parts, parts.size());
}

// Makes what is missing among the first `count` parts, which must not be more than `parts` holds.
// Each directory passed on the way has its entries synced, with those that were still waiting for
// a sync.
MemoryHost::Node* MemoryHost::makeDirectoriesOn(const std::vector<std::string_view>& parts, std::size_t count) {
    Node* node = root.get();
    for (std::size_t k = 0; k < count; ++k) {
        auto at = node->entries.find(parts[k]);
        if (at == node->entries.end()) at = node->entries.emplace(parts[k], nullptr).first;
        if (!at->second) at->second = newNode(true);
        if (node->syncedEntries != node->entries) node->syncedEntries = node->entries;
        node = at->second.get();
    }
    return node;
}

std::optional<std::string> MemoryHost::fileBytes(const std::string& path) const {
    const std::optional<std::string_view> bytes = fileView(path);
    return bytes ? std::optional<std::string>(*bytes) : std::nullopt;
}

// The view stays good after the local pointer goes, because the tree still holds the node; it ends
// when the file is changed or removed. An empty file gives an empty view, a missing one or a
// directory gives nullopt.
std::optional<std::string_view> MemoryHost::fileView(const std::string& path) const {
    const std::shared_ptr<Node> node = find(path);
    if (!node || node->directory) return std::nullopt;
    return std::string_view(node->data);
}

bool MemoryHost::holdsFile(const std::string& path) const { return fileView(path).has_value(); }

namespace {

// Calls `file` with each file below the node, by its path relative to it.
template <typename File>
void walkFiles(const MemoryHost::Node& node, const std::string& prefix, File& file);

}  // namespace

std::map<std::string, std::string> MemoryHost::filesUnder(const std::string& directory) const {
    std::map<std::string, std::string> files;
    auto take = [&](const std::string& path, const Node& node) { files[path] = node.data; };
    if (std::shared_ptr<Node> node = find(directory); node && node->directory) walkFiles(*node, "", take);
    return files;
}

// The order is that of the walk, not of the whole paths: a directory "a" comes before "a.txt", so
// "a/b" is listed first, though "a.txt" sorts before "a/b" as a string.
std::vector<std::string> MemoryHost::namesUnder(const std::string& directory) const {
    std::vector<std::string> names;
    auto take = [&](const std::string& path, const Node&) { names.push_back(path); };
    if (std::shared_ptr<Node> node = find(directory); node && node->directory) walkFiles(*node, "", take);
    return names;
}

namespace {

// Directories give no call of their own, so an empty one leaves no trace in the result. The prefix
// is empty or ends in "/".
template <typename File>
void walkFiles(const MemoryHost::Node& node, const std::string& prefix, File& file) {
    for (const auto& [name, child] : node.entries) {
        if (child->directory)
            walkFiles(*child, prefix + name + "/", file);
        else
            file(prefix + name, *child);
    }
}

}  // namespace

int MemoryHost::open(const std::string& path, HostOpen how, unsigned mode, int& handle) {
    // A caller that gets an error is left with -1, which is no open handle.
    handle = -1;
    if (int error = step("open", path, how != HostOpen::Read)) {
        // A full disk still opens a file that exists.
        if (!(error == ENOSPC && how == HostOpen::Append && find(path))) return error;
    }
    std::shared_ptr<Node> node = find(path);
    if (how == HostOpen::Read) {
        if (!node) return ENOENT;
        if (node->directory) {
            // As the host does: a directory opens, and reading it fails.
        }
    } else {
        if (node && node->directory) return EISDIR;
        if (node && how == HostOpen::CreateNew) return EEXIST;
        if (!node) {
            std::string_view name;
            int error = 0;
            Node* parent = parentOf(path, name, error);
            if (!parent) return error;
            // The new name is only in `entries`: until syncDirectory on the parent, a crash takes
            // the file away, even when its data was synced.
            node = newNode(false);
            node->mode = mode & 07777;
            parent->entries.emplace(name, node);
            touch(*parent);
        }
    }
    handle = nextHandle++;
    // A new file is locked by its writer from the start, as on the host.
    handles.emplace_back(handle, Handle{node, 0, how, how == HostOpen::CreateNew});
    return 0;
}

std::vector<std::pair<int, MemoryHost::Handle>>::iterator MemoryHost::findHandle(int handle) {
    return std::find_if(handles.begin(), handles.end(), [handle](const auto& h) { return h.first == handle; });
}

int MemoryHost::lock(int handle, HostLock how) {
    auto found = findHandle(handle);
    if (int error = step("lock", "", false)) return error;
    if (found == handles.end()) return EBADF;
    // Locks are compared by node and not by path, so they hold through a rename. The handle's own
    // lock is passed over, so a writer can go from shared to exclusive while no other handle on
    // the file is locked.
    if (how == HostLock::TryExclusive)
        for (const auto& [other, h] : handles)
            if (other != handle && h.locked && h.node == found->second.node) return EWOULDBLOCK;
    found->second.locked = true;
    return 0;
}

int MemoryHost::read(int handle, char* into, std::size_t size, std::size_t& got) {
    got = 0;
    auto found = findHandle(handle);
    if (int error = step("read", "", false)) return error;
    if (found == handles.end()) return EBADF;
    Handle& h = found->second;
    if (h.node->directory) return EISDIR;
    const std::string& data = h.node->data;
    // At the end, or past it after a truncate, the call succeeds with `got` at 0. With 10 bytes of
    // data and the position at 8, a read of 4 gets 2.
    if (h.position < data.size()) {
        got = std::min(size, data.size() - h.position);
        std::copy_n(data.data() + h.position, got, into);
        h.position += got;
        bytesRead += got;
    }
    return 0;
}

int MemoryHost::write(int handle, const char* from, std::size_t size) {
    auto found = findHandle(handle);
    if (int error = step("write", "", size > 0)) return error;
    if (found == handles.end() || found->second.how == HostOpen::Read) return EBADF;
    Handle& h = found->second;
    keepSynced(*h.node);
    std::string& data = h.node->data;
    // The end is looked up at every write, so that bytes another handle has added meanwhile are
    // not overwritten.
    if (h.how == HostOpen::Append) h.position = data.size();
    // The position can lie past the end when the file was truncated after an earlier write; the
    // gap reads as zeros.
    if (data.size() < h.position) data.resize(h.position, '\0');
    // Overwrites what is there and adds the rest: with 6 bytes of data, a write of 5 at position 4
    // replaces 2 bytes and leaves 9.
    data.replace(h.position, std::min(size, data.size() - h.position), from, size);
    h.position += size;
    bytesWritten += size;
    touch(*h.node);
    return 0;
}

// Also lengthens a file, with zeros. The handle's position stays where it was, so a writer that
// goes on after a cut leaves a gap for write to fill.
int MemoryHost::truncate(int handle, std::uint64_t size) {
    auto found = findHandle(handle);
    if (int error = step("truncate", "", false)) return error;
    if (found == handles.end() || found->second.how == HostOpen::Read) return EBADF;
    keepSynced(*found->second.node);
    found->second.node->data.resize(static_cast<std::size_t>(size), '\0');
    touch(*found->second.node);
    return 0;
}

// Covers all of the file's data, whichever handle wrote it, but not its name, which needs
// syncDirectory.
int MemoryHost::sync(int handle) {
    auto found = findHandle(handle);
    if (int error = step("sync", "", false)) return error;
    if (found == handles.end()) return EBADF;
    found->second.node->dataSynced = true;
    found->second.node->syncedData.clear();
    return 0;
}

int MemoryHost::close(int handle) {
    // Tested ahead of the erase, so a killed process keeps its handles and locks until endProcess
    // clears them.
    if (dead) return EIO;
    auto found = findHandle(handle);
    if (found == handles.end()) return EBADF;
    // A close that fails still lets the handle go, as the host does.
    handles.erase(found);
    return step("close", "", false);
}

namespace {

void fillStatus(HostStatus& out, const MemoryHost::Node& node);

}  // namespace

// The flag for links is not used, as the tree has none. parentOf is used rather than find because
// it tells ENOTDIR from ENOENT.
int MemoryHost::status(const std::string& path, HostStatus& out, bool) {
    out = HostStatus{};
    if (int error = step("status", path, false)) return error;
    std::string_view name;
    int error = 0;
    Node* parent = parentOf(path, name, error);
    if (!parent && error == EBUSY) {  // the root itself
        fillStatus(out, *root);
        return 0;
    }
    if (!parent) return error;
    auto found = parent->entries.find(name);
    if (found == parent->entries.end()) return ENOENT;
    fillStatus(out, *found->second);
    return 0;
}

namespace {

// Device and owner are the same for every node, so the whole tree looks like one file system of
// one user.
void fillStatus(HostStatus& out, const MemoryHost::Node& node) {
    out.kind = node.directory ? HostKind::Directory : HostKind::File;
    out.size = node.directory ? 4096 : node.data.size();
    out.modifiedNs = node.modified;
    out.device = 1;
    out.inode = node.inode;
    out.mode = node.mode;
    out.owner = 1000;
}

}  // namespace

// Goes by the node, so it still answers for a file that was renamed or removed after it was
// opened.
int MemoryHost::handleStatus(int handle, HostStatus& out) {
    auto found = findHandle(handle);
    if (int error = step("handle-status", "", false)) return error;
    if (found == handles.end()) return EBADF;
    fillStatus(out, *found->second.node);
    return 0;
}

int MemoryHost::list(const std::string& directory, std::vector<HostEntry>& entries) {
    entries.clear();
    if (int error = step("list", directory, false)) return error;
    std::shared_ptr<Node> node = find(directory);
    if (!node) return ENOENT;
    if (!node->directory) return ENOTDIR;
    for (const auto& [name, child] : node->entries)
        entries.push_back({name, child->directory ? HostKind::Directory : HostKind::File});
    return 0;
}

int MemoryHost::rename(const std::string& from, const std::string& to) {
    if (int error = step("rename", from, false, to)) return error;
    std::string_view fromName, toName;
    int error = 0;
    Node* fromDir = parentOf(from, fromName, error);
    if (!fromDir) return error;
    Node* toDir = parentOf(to, toName, error);
    if (!toDir) return error;
    auto found = fromDir->entries.find(fromName);
    if (found == fromDir->entries.end()) return ENOENT;
    std::shared_ptr<Node> node = found->second;
    auto target = toDir->entries.find(toName);
    // All refusals come before the first change, so a rename that fails leaves both directories as
    // they were. A directory can replace only an empty one.
    if (target != toDir->entries.end() && target->second != node) {
        if (target->second->directory && !node->directory) return EISDIR;
        if (!target->second->directory && node->directory) return ENOTDIR;
        if (target->second->directory && !target->second->entries.empty()) return ENOTEMPTY;
    }
    // The entry moves with its name changed, or takes the place of the
    // target's.
    auto moved = fromDir->entries.extract(found);
    // Looked up anew, because `target` is the entry just taken out when a file is renamed to its
    // own name.
    if (auto at = toDir->entries.find(toName); at != toDir->entries.end()) {
        at->second = std::move(moved.mapped());
    } else {
        // The map node is used again with its key changed. The synced entries still hold the old
        // names, so when the directories differ both need a syncDirectory for the move to outlast
        // a crash.
        moved.key().assign(toName);
        toDir->entries.insert(std::move(moved));
    }
    touch(*fromDir);
    touch(*toDir);
    return 0;
}

int MemoryHost::remove(const std::string& path) {
    if (int error = step("remove", path, false)) return error;
    std::string_view name;
    int error = 0;
    Node* parent = parentOf(path, name, error);
    if (!parent) return error;
    auto found = parent->entries.find(name);
    if (found == parent->entries.end()) return ENOENT;
    if (found->second->directory) return EISDIR;
    // A crash before the directory is synced brings the file back, since syncedEntries still holds
    // its node.
    parent->entries.erase(found);
    touch(*parent);
    return 0;
}

int MemoryHost::syncDirectory(const std::string& directory) {
    if (int error = step("sync-directory", directory, false)) return error;
    std::shared_ptr<Node> node = find(directory);
    if (!node) return ENOENT;
    if (!node->directory) return ENOTDIR;
    // Saves the names of this one directory, not of those below it. A new file whose data was
    // never synced comes back empty after a crash, so its data must be synced as well.
    node->syncedEntries = node->entries;
    return 0;
}

int MemoryHost::syncFileSystem(const std::string& directory) {
    if (int error = step("sync-file-system", directory, false)) return error;
    std::shared_ptr<Node> node = find(directory);
    if (!node) return ENOENT;
    if (!node->directory) return ENOTDIR;
    // Every file's data; the entries stay as their directories' syncs left them.
    std::function<void(Node&)> sync = [&](Node& n) {
        if (!n.directory) {
            n.dataSynced = true;
            n.syncedData.clear();
            return;
        }
        for (auto& [name, child] : n.entries) sync(*child);
    };
    // Starts at the root whatever directory was given, as the whole tree is one file system.
    sync(*root);
    return 0;
}

int MemoryHost::makeDirectory(const std::string& path) {
    if (int error = step("make-directory", path, true)) return error;
    std::string_view name;
    int error = 0;
    Node* parent = parentOf(path, name, error);
    if (!parent) return error;
    // A file of that name gives EEXIST as well. Missing parents are not made but reported by
    // parentOf, unlike in makeDirectories.
    if (parent->entries.count(name)) return EEXIST;
    parent->entries.emplace(name, newNode(true));
    touch(*parent);
    return 0;
}

int MemoryHost::realPath(const std::string& path, std::string& real) {
    if (int error = step("real-path", path, false)) return error;
    // With no links to follow, the answer is the path tidied: "/a/./b/../c" becomes "/a/c" if that
    // exists. On an error `real` keeps what it held.
    if (!find(path)) return ENOENT;
    real.clear();
    for (const std::string& part : partsOf(path)) real += "/" + part;
    if (real.empty()) real = "/";
    return 0;
}

// One write bit, whoever it is for, is enough. The call does not go through step, so it neither
// counts nor fails by a set fault.
int MemoryHost::mayWrite(const std::string&, const HostStatus& st) { return (st.mode & 0222) ? 0 : EACCES; }

bool MemoryHost::processRuns(long owner) {
    return owner == pid || std::find(otherProcesses.begin(), otherProcesses.end(), owner) != otherProcesses.end();
}

}  // namespace pd
