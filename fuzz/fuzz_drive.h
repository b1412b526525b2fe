// What every fuzz target shares: a drive T: on a file system in memory (no
// disk, no sync, so that a run goes at the speed of the code), a console
// model that nobody sees, a check that ends the run, and a second run of a
// step with one file call failing, the call chosen by the input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "console/scripted_console.h"
#include "platform/dosfs.h"
#include "platform/host_names.h"
#include "platform/memory_host.h"

namespace pd::fuzz {

struct Drive {
    MemoryHost memory;
    ScriptedConsole screen;
    Drive() {
        memory.makeDirectories("/t");
        setDrive('T', "/t");
    }
    void put(const std::string& name, std::string_view bytes) { memory.putFile("/t/" + name, bytes); }
    std::string get(const std::string& name) const { return memory.fileBytes("/t/" + name).value_or(""); }
    // The same as a view, valid until the file changes.
    std::string_view view(const std::string& name) const {
        return memory.fileView("/t/" + name).value_or(std::string_view());
    }
};

// One drive for the whole run.
inline Drive& drive() {
    static Drive d;
    return d;
}

// A property that does not hold: the run stops here with the reason.
[[noreturn]] inline void fault(const std::string& what) {
    std::fprintf(stderr, "fuzz fault: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// The input's text up to its next LF, taken off the rest.
inline std::string takeLine(std::string_view& rest) {
    const std::size_t end = rest.find('\n');
    std::string line(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

// The lines of a text as the file layer reads them (up to each LF, one CR
// before it dropped; a last line without LF is still a line), as views into
// it, with room for all of them taken at once. Each LF is found by the
// library's scan.
inline std::vector<std::string_view> linesOf(std::string_view bytes) {
    const char* const end = bytes.data() + bytes.size();
    const auto nextEnd = [end](const char* at) {
        return static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    };
    std::size_t count = 0;
    for (const char* at = bytes.data(); at != end; ++count) {
        const char* const newline = nextEnd(at);
        at = newline ? newline + 1 : end;
    }
    std::vector<std::string_view> lines(count);
    std::string_view* line = lines.data();
    for (const char* at = bytes.data(); at != end; ++line) {
        const char* const newline = nextEnd(at);
        const char* lineEnd = newline ? newline : end;
        if (lineEnd != at && lineEnd[-1] == '\r') --lineEnd;
        *line = std::string_view(at, static_cast<std::size_t>(lineEnd - at));
        at = newline ? newline + 1 : end;
    }
    return lines;
}

// The input's hash, FNV-1a over eight bytes at a time and then the bytes
// left, folded to 32 bits: it chooses the failing call and its error.
inline std::uint32_t hashOf(const std::uint8_t* data, std::size_t size) {
    std::uint64_t hash = 14695981039346656037u;
    std::size_t at = 0;
    for (; size - at >= 8; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + at, sizeof word);
        hash = (hash ^ word) * 1099511628211u;
    }
    for (; at < size; ++at) hash = (hash ^ data[at]) * 1099511628211u;
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

// Counts the file calls of what runs in between: a step run clean tells how
// many calls its faulted run can fail.
struct CallCount {
    CallCount() { drive().memory.resetFaults(); }
    std::size_t calls() const { return drive().memory.calls; }
};

// No file left open and no temporary file or intent record left behind.
inline void checkNothingLeft(const char* after) {
    Drive& d = drive();
    if (d.memory.openHandles() != 0) fault(std::string(after) + " left a file open");
    for (const std::string& name : d.memory.namesUnder("/t"))
        if (isHiddenName(name.substr(name.rfind('/') + 1))) fault(name + " was left behind by " + after);
}

// Runs the step again with its call `at` (counted from 1) failing, with EIO
// or ENOSPC as the input's hash chooses: the step may fail, but only with an
// error it raises, and it leaves no file open and no temporary file or
// intent record behind.
template <typename Step>
void withCallFailing(std::size_t at, std::uint32_t hash, Step step) {
    Drive& d = drive();
    d.memory.resetFaults();
    d.memory.failAt = at;
    d.memory.failError = (hash >> 8) % 2 ? 28 /* ENOSPC */ : 5 /* EIO */;
    try {
        step();
    } catch (const std::exception&) {
        // Reported: what the step's callers show the user.
    }
    d.memory.resetFaults();
    checkNothingLeft("a failed call");
}

// The same with the failing call one of the `calls` that the step makes
// when nothing fails, chosen by the input.
template <typename Step>
void withFailingCall(const std::uint8_t* data, std::size_t size, std::size_t calls, Step step) {
    const std::uint32_t hash = hashOf(data, size);
    withCallFailing(1 + hash % (calls == 0 ? 1 : calls), hash, step);
}

}  // namespace pd::fuzz
