#include "handover/sample_state.h"

#include "handover/layout_values.h"
#include "design/reset.h"
#include "console/console.h"

namespace pd {

DesignState sampleState() {
    DesignState state = handover::stateFromLayoutValues(handover::builtInSampleValues());
    // The reset prints its line into the console model; keep the screen as it was.
    const Console saved = console();
    resetDesign(state);
    console() = saved;
    return state;
}

}  // namespace pd
