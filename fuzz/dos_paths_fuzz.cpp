// The DOS path resolver and its wildcards on any names: the input's first
// line is a pattern, its second a path, the rest names of files made in
// T:\P. A listing gives upper-case names in ascending order, each once, each
// the upper case of a file that is there, never a temporary file; a path
// never leads out of its drive.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz_drive.h"
#include "platform/host_files.h"

namespace {

std::string upper(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pd::fuzz::Drive drive;  // a fresh drive: the names are this input's alone
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string pattern = pd::fuzz::takeLine(rest);
    const std::string path = pd::fuzz::takeLine(rest);
    std::set<std::string> made;  // upper case
    drive.memory.makeDirectories("/t/p");
    for (int count = 0; !rest.empty() && count < 32; ++count) {
        std::string name = pd::fuzz::takeLine(rest);
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos || name.size() > 64)
            continue;
        drive.memory.putFile("/t/p/" + name, "x");
        if (!pd::isHiddenName(name) && pd::isDosName(name)) made.insert(upper(name));
    }
    try {
        std::vector<std::string> listed;
        for (std::string n = pd::findFirstFile("T:\\P\\" + pattern); !n.empty(); n = pd::findNextFile())
            listed.push_back(n);
        for (std::size_t i = 0; i < listed.size(); ++i) {
            if (i > 0 && !(listed[i - 1] < listed[i])) pd::fuzz::fault("a listing out of order or twice");
            // A pattern with a directory of its own, or one for subdirectories
            // ("*."), lists other entries than the files made.
            if (pattern.find_first_of("\\/") == std::string::npos && !pattern.ends_with(".") &&
                !made.count(listed[i]))
                pd::fuzz::fault("a listed name of no file: " + listed[i]);
            if (upper(listed[i]) != listed[i]) pd::fuzz::fault("a listed name not in upper case");
        }
    } catch (const pd::PlatformError&) {
        // A pattern the file layer refuses (a NUL, a path above the drive).
    }
    pd::takeSkippedNames();
    try {
        const std::string host = pd::hostPathOf("T:\\" + path);
        if (host != "/t" && host.rfind("/t/", 0) != 0) pd::fuzz::fault("a path that leads out of its drive: " + host);
    } catch (const pd::PlatformError&) {
    }
    return 0;
}
