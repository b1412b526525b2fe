// The figures one round of the calculation writes, taken together, so that
// rounds can be compared bit for bit and the figures of one round put back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/state.h"

namespace pd {

struct RoundFigures {
    std::vector<std::uint32_t> numbers;  // bit patterns of the singles, in a fixed order
    std::string texts;                   // the design table's names and codes
    bool operator==(const RoundFigures&) const = default;
};

RoundFigures roundFigures(const DesignState& s);
// The same into `out`, whose storage is used again.
void takeRoundFigures(const DesignState& s, RoundFigures& out);
// True when both hold the same grand totals (volume, mass, power, price): a
// quick test before comparing the whole.
bool sameTotals(const RoundFigures& a, const RoundFigures& b);
// Puts figures taken from this design (same table shapes) back into it.
void restoreRoundFigures(DesignState& s, const RoundFigures& figures);
// The names of the figures that differ between `a` and `b`, both taken from
// this design: "totalTons", "row 34 tons", "groundCrew(3,3)".
std::vector<std::string> differingFigures(const DesignState& s, const RoundFigures& a, const RoundFigures& b);

}  // namespace pd
