// The figures one round of the calculation writes, taken together, so that
// rounds can be compared bit for bit and the figures of one round put back.
// The names and codes a round writes (the rotor's name, the hull and armour
// codes, the rows rebuilt from the blank template) follow from the design's
// own values within the round, so they are the same in every round and are
// not taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/state.h"

namespace pd {

struct RoundFigures {
    std::vector<std::uint32_t> numbers;  // bit patterns of the singles, in a fixed order
    bool operator==(const RoundFigures&) const = default;
};

RoundFigures roundFigures(const DesignState& s);
// The same into `out`, whose storage is used again: the table shapes do not
// change within a calculation, so after the first time nothing is allocated.
void takeRoundFigures(const DesignState& s, RoundFigures& out);
// Puts figures taken from this design (same table shapes) back into it.
void restoreRoundFigures(DesignState& s, const RoundFigures& figures);
// The names of the figures that differ between `a` and `b`, both taken from
// this design: "totalTons", "row 34 tons", "groundCrew(3,3)".
std::vector<std::string> differingFigures(const DesignState& s, const RoundFigures& a, const RoundFigures& b);

}  // namespace pd
