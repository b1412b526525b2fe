// DIRS.VEH on any bytes: the block run takes its first fifteen lines as the
// file holds them (no line end in any), and a file call that fails is told
// as an error, never half a list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "actions/batch_run.h"
#include "fuzz_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& drive = pd::fuzz::drive();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    drive.put("DIRS.VEH", bytes);
    const pd::fuzz::CallCount reading;
    const std::vector<std::string> listed = pd::readDirectoryList("T:\\DIRS.VEH", 15);
    const std::size_t calls = reading.calls();
    if (listed.size() > 15) pd::fuzz::fault("more lines than the list holds");
    std::string again;
    for (const std::string& line : listed) {
        if (line.find('\n') != std::string::npos) pd::fuzz::fault("a listed line holds a line end");
        again += line + "\n";
    }
    // The lines are the file's own, in order: the file without its CRs
    // before LF starts with them.
    std::string plain;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) plain += bytes[i];
    if (!bytes.empty() && bytes.back() == '\r') plain.pop_back();
    if ((plain + "\n").rfind(again, 0) != 0 && !(again.empty() && plain.empty()))
        pd::fuzz::fault("the listed lines are not the file's first lines");
    pd::fuzz::withFailingCall(data, size, calls, [] {
        if (pd::readDirectoryList("T:\\DIRS.VEH", 15).size() > 15) pd::fuzz::fault("more lines than the list holds");
    });
    return 0;
}
