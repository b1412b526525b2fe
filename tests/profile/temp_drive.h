// A fresh host directory mapped as a DOS drive for the lifetime of the object.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <vector>
#include <string>

#include "platform/dosfs.h"

namespace pd::test {

// The object owns both the directory and the drive mapping, and gives up both when destroyed. Two
// objects alive together need different letters, since they would otherwise replace and then
// remove each other's mapping.
struct ProfileDrive {
    explicit ProfileDrive(char letter = 'P') : letter(letter) {
        std::string pattern = (std::filesystem::temp_directory_path() / "pdprofile-XXXXXX").string();
        // mkdtemp writes the final name over the X's in the string itself, so host can be taken
        // from pattern only after the call.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        host = pattern;
        setDrive(letter, host.string());
    }
    ~ProfileDrive() {
        // The mapping goes first, so that the letter never points to a deleted directory. The
        // error_code form of remove_all keeps a failed removal from throwing out of the
        // destructor.
        setDrive(letter, std::nullopt);
        std::error_code ec;
        std::filesystem::remove_all(host, ec);
    }
    ProfileDrive(const ProfileDrive&) = delete;
    ProfileDrive& operator=(const ProfileDrive&) = delete;

    // "P:\" followed by the name.
    std::string dos(const std::string& name) const { return std::string(1, letter) + ":\\" + name; }
    std::filesystem::path path(const std::string& name) const { return host / name; }
    bool has(const std::string& name) const { return std::filesystem::exists(path(name)); }

    void write(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories(path(name).parent_path());
        // Binary mode keeps CR LF and other bytes exactly as given.
        std::ofstream out(path(name), std::ios::binary);
        out << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        // A missing file gives this marker instead of an empty string, so a failed comparison
        // tells it from an empty file and names it.
        if (!in) return "<missing " + name + ">";
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    char letter;
    std::filesystem::path host;
};

// The lines joined with CR LF, each line ended.
inline std::string crlf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace pd::test

namespace pd::test {

// The names in a host directory.
inline std::vector<std::string> entriesOfDrive(const std::filesystem::path& directory) {
    // The directory iterator has no fixed order, so sort the names before comparing them with a
    // list.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    return names;
}

}  // namespace pd::test
