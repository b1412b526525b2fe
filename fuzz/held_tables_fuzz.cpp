// The description tables a batch holds, on any run of saves: each input
// line is a save ("NAME description"), a mark ("!") or a drop back to the
// last mark ("~"). Committed, the file is what the saves that were not
// dropped, made one by one into the file, leave.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/description.h"
#include "files/description_table.h"
#include "fuzz_drive.h"
#include "platform/write_group.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& drive = pd::fuzz::drive();
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string original = pd::fuzz::takeLine(rest);  // the file's first line
    drive.memory.makeDirectories("/t/h");
    drive.memory.makeDirectories("/t/o");
    drive.put("h/DESCRIPT.ION", original + "\r\n");
    drive.put("o/DESCRIPT.ION", original + "\r\n");
    pd::DescriptionTables held;
    pd::WriteGroup group;
    std::vector<pd::GroupMark> marks;
    std::vector<std::pair<std::string, std::string>> kept, sinceMark;
    std::vector<std::size_t> keptAtMark;
    for (int count = 0; !rest.empty() && count < 40; ++count) {
        const std::string line = pd::fuzz::takeLine(rest);
        if (line == "!") {
            marks.push_back(pd::markGroup(group));
            keptAtMark.push_back(kept.size());
            continue;
        }
        if (line == "~") {
            if (marks.empty()) continue;
            pd::dropToMark(group, marks.back());
            kept.resize(keptAtMark.back());
            marks.pop_back();
            keptAtMark.pop_back();
            continue;
        }
        const std::size_t blank = line.find(' ');
        std::string name = line.substr(0, blank == std::string::npos ? line.size() : blank).substr(0, 12);
        const std::string description = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (name.empty() || name.find_first_of("\\/:*?\r\0", 0, 8) != std::string::npos || name[0] == '.') continue;
        if (description.find('\r') != std::string::npos) continue;
        std::string directory;
        std::string path = "T:\\H\\" + name;
        held.write(directory, path, description, &group);
        kept.emplace_back(name, description);
    }
    held.stage(group);
    pd::commitGroup(group);
    for (const auto& [name, description] : kept) {
        std::string directory = "T:\\O\\";
        std::string fileName = name;
        pd::writeFileDescription(directory, fileName, description);
    }
    if (drive.get("h/DESCRIPT.ION") != drive.get("o/DESCRIPT.ION"))
        pd::fuzz::fault("the held tables end other than the saves one by one");
    return 0;
}
