// The hand-over reader on any text: a text it takes is written, and the
// written text reads back to a state that writes the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_drive.h"
#include "handover/handover.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    pd::DesignState s;
    try {
        s = pd::stateFromJson(text, "fuzz.json");
    } catch (const pd::HandoverError&) {
        return 0;
    }
    std::string written;
    try {
        written = pd::stateToJson(s);
    } catch (const pd::HandoverError& e) {
        pd::fuzz::fault(std::string("a state read from a file cannot be written: ") + e.what());
    }
    try {
        if (pd::stateToJson(pd::stateFromJson(written, "written.json")) != written)
            pd::fuzz::fault("the written hand-over text changes on the second round");
    } catch (const pd::HandoverError& e) {
        pd::fuzz::fault(std::string("a written hand-over text does not read back: ") + e.what());
    }
    return 0;
}
