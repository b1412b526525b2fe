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

}  // namespace pd
