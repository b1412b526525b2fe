// The hand-over reader on any text: a text it takes is written, and the
// written text reads back to a state that writes the same text. A text it
// refuses as JSON (a fault, a key given twice, values nested too deep) is,
// for one input in 128, also read by the library's parser, whose refusal must
// be in the same words: the reader words most of them without reading the
// whole text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_drive.h"
#include "handover/handover.h"
#include "handover/handover_json.h"

namespace {

bool faultOfTheJson(const std::string& message) { return message.find(": not valid JSON: ") != std::string::npos; }

bool refusedAsJson(const std::string& message) {
    return faultOfTheJson(message) || message.find("\" appears twice") != std::string::npos ||
           message.find(": values nested deeper than ") != std::string::npos;
}

// The library's own words for the text: its parser alone for a fault of the
// JSON, its document for the rest.
void checkTheLibraryRefusesAlike(std::string_view text, const std::string& message) {
    try {
        if (faultOfTheJson(message))
            pd::handover::refuseIfNotJson(text, "fuzz.json");
        else
            pd::handover::parseKeepingNumbers(text, "fuzz.json");
    } catch (const pd::HandoverError& e) {
        if (e.what() != message)
            pd::fuzz::fault("the reader refuses with \"" + message + "\", the library with \"" + e.what() + "\"");
        return;
    }
    pd::fuzz::fault("the reader refuses as JSON what the library takes: " + message);
}

// One input in 128, by its length and its last bytes (a hash of the whole
// input would cost more than the reading).
bool chosen(const std::uint8_t* data, std::size_t size) {
    const std::size_t tail = size < 16 ? size : 16;
    return ((pd::fuzz::hashOf(data + size - tail, tail) ^ static_cast<std::uint32_t>(size)) & 127) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    pd::DesignState s;
    try {
        s = pd::stateFromJson(text, "fuzz.json");
    } catch (const pd::HandoverError& e) {
        if (chosen(data, size) && refusedAsJson(e.what())) checkTheLibraryRefusesAlike(text, e.what());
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
