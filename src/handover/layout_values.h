// A design state as the plain values of the hand-over layout, in the order
// the layout visits them: singles (as their bits), whole numbers, texts, and
// the lengths of what has a length (arrays, table rows, records, and the
// unknown keys of each record and of the state). The built-in catalogues are
// held this way in the program, generated from their data file when it is
// built, so that no start-up parses JSON.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "design/state.h"

namespace pd::handover {

// Values held in tables of the program (the generated catalogues).
struct LayoutValues {
    const std::uint32_t* singleBits = nullptr;
    std::size_t singleCount = 0;
    const std::int16_t* wholes = nullptr;
    std::size_t wholeCount = 0;
    const std::string_view* texts = nullptr;
    std::size_t textCount = 0;
    const std::uint32_t* lengths = nullptr;
    std::size_t lengthCount = 0;
};

// Values collected from a state (by the generator of the catalogues).
struct LayoutValueLists {
    std::vector<std::uint32_t> singleBits;
    std::vector<std::int16_t> wholes;
    std::vector<std::string> texts;
    std::vector<std::uint32_t> lengths;
};

LayoutValueLists layoutValuesOf(const DesignState& state);
// The state the values describe. Throws std::out_of_range when the tables
// end before the layout does (tables that do not belong to this layout).
DesignState stateFromLayoutValues(const LayoutValues& values);

// The built-in sample catalogues (generated source).
const LayoutValues& builtInSampleValues();

}  // namespace pd::handover
