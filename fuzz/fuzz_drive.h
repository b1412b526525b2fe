// What every fuzz target shares: a scratch directory mapped as drive T:
// (in memory where /dev/shm is there, so that a run is not slowed by the
// disk), a console model that nobody sees, and a check that ends the run.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "console/scripted_console.h"
#include "platform/dosfs.h"

namespace pd::fuzz {

struct Drive {
    std::filesystem::path host;
    ScriptedConsole screen;
    Drive() {
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path().string();
        std::string pattern = base + "/pdfuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        host = pattern;
        setDrive('T', host.string());
    }
    ~Drive() {
        std::error_code ec;
        std::filesystem::remove_all(host, ec);
    }
    void put(const std::string& name, std::string_view bytes) const {
        std::ofstream out(host / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string get(const std::string& name) const {
        std::ifstream in(host / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

}  // namespace pd::fuzz
