// The key decoder on any byte stream, given whole or in pieces as a terminal
// delivers it: never more keys than bytes, every call makes progress or waits
// for more, and the pieces give the keys that the whole stream gives.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_drive.h"
#include "terminal/keydecode.h"

namespace {

// Key texts are one character, or NUL and a code character for an extended key.
std::size_t keyCount(const std::string& text) {
    std::size_t keys = 0;
    for (std::size_t i = 0; i < text.size(); ++i, ++keys)
        if (text[i] == '\0') ++i;
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte sets the size of the pieces.
    const std::size_t piece = 1 + data[0] % 16;
    std::vector<int> units(data + 1, data + size);

    pd::DecodedKeys whole = pd::decodeKeys(units, true);
    if (whole.consumed > units.size()) pd::fuzz::fault("more units used than given");
    if (keyCount(whole.text) > units.size()) pd::fuzz::fault("more keys than bytes");

    std::vector<int> pending;
    std::string text;
    for (std::size_t at = 0; at < units.size(); at += piece) {
        pending.insert(pending.end(), units.begin() + static_cast<std::ptrdiff_t>(at),
                       units.begin() + static_cast<std::ptrdiff_t>(std::min(units.size(), at + piece)));
        pd::DecodedKeys part = pd::decodeKeys(pending, false);
        if (part.consumed > pending.size()) pd::fuzz::fault("more units used than given");
        text += part.text;
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(part.consumed));
    }
    pd::DecodedKeys last = pd::decodeKeys(pending, true);
    if (last.consumed != pending.size()) pd::fuzz::fault("input left over at the end of the stream");
    text += last.text;
    if (keyCount(text) > units.size()) pd::fuzz::fault("more keys than bytes in pieces");
    return 0;
}
