// The design-file reader on any bytes, without the calculation after it
// (design_calc runs that): a file it takes is written, and the written file
// reads back. One more round gives the same bytes again (the first round
// may round the file's numbers to the seven digits the writer keeps). The
// first round runs once more with one of its file calls failing: a read
// that meets the failure raises it, a write leaves the new file whole or
// not there.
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

// Reads T:\<name> into the state; false when the reader refuses it (the
// state is then as it was).
bool readInto(pd::DesignState& s, const std::string& name) {
    try {
        pd::CalcProgress silent;
        return pd::readDesignValues(s, "T:\\" + name, silent);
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

// Removes T:\<name> as the program removes a file, when the drive holds it.
void removeFile(const std::string& name) {
    if (pd::fuzz::drive().memory.holdsFile("/t/" + name)) pd::deleteFile("T:\\" + name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& drive = pd::fuzz::drive();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    drive.put("IN.VHD", input);
    // A and F are written new each time, so that the first round and its
    // faulted run make the same calls.
    removeFile("A.VHD");
    removeFile("F.VHD");
    // Each round reads into the state the last one left, as a user loads
    // one design after another.
    // Every input starts from the start state. A file the reader refuses
    // leaves the state as it was, so the state is set back only after a
    // file was read.
    static pd::DesignState s = startState();
    static bool atStart = true;
    if (!atStart) s = startState();
    atStart = true;
    const pd::fuzz::CallCount reading;
    if (!readInto(s, "IN.VHD")) return 0;
    atStart = false;
    const std::size_t readCalls = reading.calls();
    const pd::fuzz::CallCount writing;
    if (!writeFrom(s, "A.VHD")) return 0;
    const std::size_t writeCalls = writing.calls();

    // The first round with one call failing: the reader meets it when it is
    // one of the read's calls, else the writer does (the read before it
    // would give the state it gave above).
    const std::uint32_t hash = pd::fuzz::hashOf(data, size);
    const std::size_t failing = 1 + hash % (readCalls + writeCalls);
    if (failing <= readCalls) {
        pd::fuzz::withCallFailing(failing, hash, [&] {
            pd::CalcProgress silent;
            pd::readDesignValues(s, "T:\\IN.VHD", silent);
        });
    } else {
        pd::fuzz::withCallFailing(failing - readCalls, hash, [&] { pd::writeDesignFile(s, "T:\\F.VHD"); });
        if (drive.memory.holdsFile("/t/F.VHD") && drive.view("F.VHD") != drive.view("A.VHD"))
            pd::fuzz::fault("a write that met a failure left a torn file");
    }

    // A round that writes the file it read has nothing more to show: the
    // next one would read the same text again.
    if (drive.view("A.VHD") == input) return 0;
    if (!readInto(s, "A.VHD")) pd::fuzz::fault("a written design file does not read back");
    if (!writeFrom(s, "B.VHD")) pd::fuzz::fault("a design read back cannot be written");
    if (drive.view("B.VHD") == drive.view("A.VHD")) return 0;
    if (!readInto(s, "B.VHD")) pd::fuzz::fault("a design file written twice does not read back");
    if (!writeFrom(s, "C.VHD")) pd::fuzz::fault("a design read back twice cannot be written");
    if (drive.view("B.VHD") != drive.view("C.VHD")) pd::fuzz::fault("the design file changes on every round");
    return 0;
}
