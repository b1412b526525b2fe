// The calculation of any design the reader takes: the file is read and its
// design calculated until its figures settle (or repeat, or run out of
// rounds), written, and the written file read and calculated once more.
// The sanitizers watch every step; the reader's own checks and its faulted
// run are design_file's, which reads without calculating.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/design_file.h"
#include "fuzz_drive.h"
#include "handover/sample_state.h"

namespace {

const pd::DesignState& startState() {
    static const pd::DesignState s = pd::sampleState();
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& drive = pd::fuzz::drive();
    drive.put("IN.VHD", std::string(reinterpret_cast<const char*>(data), size));
    pd::DesignState s = startState();
    pd::CalcProgress silent;
    try {
        if (!pd::readDesignFile(s, "T:\\IN.VHD", silent)) return 0;
    } catch (const pd::DesignFileError&) {
        return 0;
    }
    try {
        pd::writeDesignFile(s, "T:\\A.VHD");
    } catch (const pd::PlatformError& e) {
        if (e.reason.find("holds a line end") == std::string::npos) pd::fuzz::fault(e.what());
        return 0;
    }
    try {
        if (!pd::readDesignFile(s, "T:\\A.VHD", silent)) pd::fuzz::fault("a written design file is not there");
    } catch (const pd::DesignFileError& e) {
        pd::fuzz::fault(std::string("a written design file does not read back: ") + e.what());
    }
    return 0;
}
