// DESCRIPT.ION on any bytes: the input's first line is the file name, its
// second the description, the rest the description file. Looking up never
// fails; updating replaces the file's own line (or adds it) and keeps every
// other line byte for byte, in its place.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_drive.h"
#include "files/description.h"

namespace {

bool describes(std::string_view line, const std::string& name) {
    if (line.size() < name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto up = [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; };
        if (up(line[i]) != up(name[i])) return false;
    }
    return line.size() == name.size() || line[name.size()] == ' ';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& drive = pd::fuzz::drive();
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string name = pd::fuzz::takeLine(rest).substr(0, 12);
    const std::string description = pd::fuzz::takeLine(rest);
    if (name.empty() || name.find_first_of("\\/:*?\r") != std::string::npos || name[0] == '.' ||
        name.find('\0') != std::string::npos)
        return 0;
    drive.put("DESCRIPT.ION", rest);
    const std::vector<std::string_view> before = pd::fuzz::linesOf(rest);

    std::string directory = "T:\\";
    std::string fileName = name;
    pd::readFileDescription(directory, fileName);
    directory = "T:\\";
    fileName = name;
    const pd::fuzz::CallCount updating;
    try {
        pd::writeFileDescription(directory, fileName, description);
    } catch (const pd::PlatformError& e) {
        if (description.find('\r') == std::string::npos) pd::fuzz::fault(e.what());
        if (drive.get("DESCRIPT.ION") != rest) pd::fuzz::fault("a refused update changed the file");
        return 0;
    }
    const std::size_t updateCalls = updating.calls();
    const std::string updated = drive.get("DESCRIPT.ION");
    const std::vector<std::string_view> after = pd::fuzz::linesOf(updated);
    int own = -1;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (describes(before[i], name)) own = static_cast<int>(i);
    if (after.size() != before.size() + (own < 0 ? 1 : 0)) pd::fuzz::fault("lines were lost or added");
    for (std::size_t i = 0; i < before.size(); ++i)
        if (static_cast<int>(i) != own && after[i] != before[i]) pd::fuzz::fault("another file's line changed");
    // A description fills 40 characters; the line keeps a forty-first (the
    // " No" mark of an invalid design), and nothing beyond.
    std::string entry = description.substr(0, 41);
    if (entry.size() < 40) entry.resize(40, ' ');
    if (after[own < 0 ? before.size() : static_cast<std::size_t>(own)] != name + " " + entry)
        pd::fuzz::fault("the file's own line is not the new description");
    directory = "T:\\";
    fileName = name;
    std::string found = pd::readFileDescription(directory, fileName);
    if (own < 0 && found != entry) pd::fuzz::fault("the added description is not found");
    // Once more with a file call failing: the file is as it was, or updated
    // in place (the same lines, the file's own one replaced).
    pd::fuzz::withFailingCall(data, size, updateCalls, [&] {
        std::string d = "T:\\";
        std::string f = name;
        pd::writeFileDescription(d, f, description + "!");
    });
    const std::string now = drive.get("DESCRIPT.ION");
    if (now != updated && pd::fuzz::linesOf(now).size() != pd::fuzz::linesOf(updated).size())
        pd::fuzz::fault("a write that met a failure lost or added lines");
    return 0;
}
