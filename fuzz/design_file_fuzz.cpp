// The design-file reader on any bytes: a file it takes is recalculated and
// written, and the written file reads back. One more round gives the same
// bytes again (the first round may round the file's numbers to the seven
// digits the writer keeps). A round with a file call failing leaves the
// written file whole or not there.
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

// Reads T:\<name> into the start state; false when the reader refuses it.
bool readInto(pd::DesignState& s, const std::string& name) {
    s = startState();
    try {
        pd::CalcProgress silent;
        return pd::readDesignFile(s, "T:\\" + name, silent);
    } catch (const pd::DesignFileError&) {
        return false;
    }
}

// Writes the state to T:\<name>; false when the writer refuses a text that
// holds a line end (the only refusal a state read from a file may meet).
bool writeFrom(const pd::DesignState& s, const std::string& name) {
    try {
        pd::writeDesignFile(s, "T:\\" + name);
        return true;
    } catch (const pd::PlatformError& e) {
        if (e.reason.find("holds a line end") == std::string::npos) pd::fuzz::fault(e.what());
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& drive = pd::fuzz::drive();
    drive.put("IN.VHD", std::string(reinterpret_cast<const char*>(data), size));
    pd::DesignState s;
    if (!readInto(s, "IN.VHD")) return 0;
    if (!writeFrom(s, "A.VHD")) return 0;
    if (!readInto(s, "A.VHD")) pd::fuzz::fault("a written design file does not read back");
    if (!writeFrom(s, "B.VHD")) pd::fuzz::fault("a design read back cannot be written");
    if (!readInto(s, "B.VHD")) pd::fuzz::fault("a design file written twice does not read back");
    if (!writeFrom(s, "C.VHD")) pd::fuzz::fault("a design read back twice cannot be written");
    if (drive.get("B.VHD") != drive.get("C.VHD")) pd::fuzz::fault("the design file changes on every round");
    // Once more with a file call failing: the new file is whole or not there.
    if (pd::fileExists("T:\\F.VHD")) pd::deleteFile("T:\\F.VHD");
    pd::fuzz::withFailingCall(data, size, [] {
        pd::DesignState t = startState();
        pd::CalcProgress silent;
        if (pd::readDesignFile(t, "T:\\IN.VHD", silent)) pd::writeDesignFile(t, "T:\\F.VHD");
    });
    if (drive.memory.fileBytes("/t/F.VHD") && drive.get("F.VHD") != drive.get("A.VHD"))
        pd::fuzz::fault("a write that met a failure left a torn file");
    return 0;
}
