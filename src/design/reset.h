// Reset of the design state to the blank design.
#pragma once

#include <functional>
#include <string_view>

#include "design/state.h"

namespace pd {

// The line a reset reports before it clears the design.
inline constexpr std::string_view resetLine = "  Resetting arrays";

// Clears the design to the blank design, reporting resetLine to `report`
// first (a screen prints it; no report: nothing shown).
void resetDesign(DesignState& s, const std::function<void(std::string_view)>& report = {});

// Clears what a calculation leaves in the state beyond the design's own
// values: the totals that the next calculation would take as the previous
// ones, the control figures, the crew sums, and the environment items fitted
// (which the reset keeps). A design read from its file
// starts from this, so that nothing of the design before it enters its
// figures.
void clearCarriedFigures(DesignState& s);

}  // namespace pd
