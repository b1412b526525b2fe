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

// Selector 0 runs every section group; 1..8 one group (see the driver).
void calculateDesign(DesignState& state, float selector, CalcProgress& progress);
// The same with no progress output.
void calculateDesign(DesignState& state, float selector = 0);

}  // namespace pd
