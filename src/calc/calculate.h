// The design calculation: recomputes every derived figure of the design.
#pragma once

#include <string_view>

#include "design/state.h"

namespace pd {

// Where the calculation reports its progress. The interactive screen draws
// the heading and prints the lines in rows 5 to 22; the command line and the
// tests use the silent default.
struct CalcProgress {
    virtual ~CalcProgress() = default;
    // Before any figure changes: the screen with the heading of the old figures.
    virtual void start(DesignState&) {}
    virtual void line(std::string_view) {}
    virtual void finish() {}
};

// The most rounds one calculation runs before it gives up on settling.
constexpr int maxCalculationRounds = 100;

// The calculation. Several figures are priced on the totals of the round
// before (extended endurance, the water and take-off options, the crew
// figures from the computer, agility), so one round is repeated until a
// round gives exactly the figures of the round before: those settled figures
// are the design's, whatever the state held before. A design that goes round
// between states keeps the state of its cycle with the lowest loaded mass
// (then price), the same from any start in that cycle, and its `settling`
// names the figures that change. The progress shows once, for the first
// round. Selector 0 runs every section group; 1..8 one group.
void calculateDesign(DesignState& state, float selector, CalcProgress& progress);
// The same with no progress output.
void calculateDesign(DesignState& state, float selector = 0);

// One round: every figure once, the previous totals taken from the state as
// it stands. The start and finish of the progress are the caller's.
void calculateRound(DesignState& state, float selector, CalcProgress& progress);

}  // namespace pd
