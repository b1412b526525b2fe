// The limits a calculated design must keep: volume against the hull capacity,
// mass against the lift (only when the craft has lift) and power against the
// power output. Validity is decided from this list (checkLimits), the heading
// colours the used figures by it, and the check command and the resave lines
// explain an invalid design with it.
#pragma once

#include <string>
#include <vector>

#include "design/state.h"

namespace pd {

enum class LimitKind { Volume, Mass, Power };

// One design row's share of a used figure: the row's own stored column.
struct LimitContributor {
    int row = 0;
    std::string name;  // the row's name in the design table, else its section's name
    float amount = 0;
    float share = 0;   // per cent of the used figure
};

struct BrokenLimit {
    LimitKind kind = LimitKind::Volume;
    std::string name;  // "KL", "TONS" or "MW", the heading's column titles
    float used = 0;
    float available = 0;
    float excess = 0;  // used less available
    // The rows that add most to the used figure, largest first, at most five.
    std::vector<LimitContributor> contributors;
    // Every other row with a figure in that column, taken together, so that
    // the contributors and the others add up to the used figure.
    int otherRows = 0;
    float otherAmount = 0;
    float otherShare = 0;
};

constexpr std::size_t largestContributors = 5;

// Every limit that the design breaks, in the heading's order (volume, mass,
// power); empty when the design keeps them all.
std::vector<BrokenLimit> brokenLimits(const DesignState& s);
bool breaks(const std::vector<BrokenLimit>& broken, LimitKind kind);
// The checks that come with the design's figures wherever they are shown:
// the limits it breaks; a design that breaks any is no longer valid
// (`designValid` cleared, never set).
std::vector<BrokenLimit> checkLimits(DesignState& s);

// The name a design row goes by: its name in the design table without the
// padding, or, for a row the calculation rebuilds nameless, the progress-line
// name of the step that computes it, else "row N".
std::string designRowName(const DesignState& s, int row);

}  // namespace pd
