// Temporary directories mapped as DOS drives, and raw file access for tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/dosfs.h"

namespace pd::test {

// A fresh host directory mapped as drive `letter` for the lifetime of the object.
struct TempDrive {
    explicit TempDrive(char letter = 'T') : letter(letter) {
        std::string pattern = (std::filesystem::temp_directory_path() / "pdfiles-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        host = pattern;
        setDrive(letter, host.string());
    }
    ~TempDrive() {
        setDrive(letter, std::nullopt);
        std::error_code ec;
        std::filesystem::remove_all(host, ec);
    }
    TempDrive(const TempDrive&) = delete;
    TempDrive& operator=(const TempDrive&) = delete;

    // "T:\" followed by the name.
    std::string dos(const std::string& name) const { return std::string(1, letter) + ":\\" + name; }
    std::filesystem::path path(const std::string& name) const { return host / name; }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path(name), std::ios::binary);
        out << bytes;
    }
    std::string read(const std::string& name) const { return readHostFile(path(name)); }

    static std::string readHostFile(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    char letter;
    std::filesystem::path host;
};

}  // namespace pd::test
