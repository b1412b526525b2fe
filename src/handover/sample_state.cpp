/*
 * Fills a state from the built-in value tables, then resets the design in it.
 */
#include "handover/sample_state.h"

#include "handover/layout_values.h"
#include "design/reset.h"

namespace pd {

DesignState sampleState() {
    DesignState state = handover::stateFromLayoutValues(handover::builtInSampleValues());
    resetDesign(state);
    return state;
}

}  // namespace pd
