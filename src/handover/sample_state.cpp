#include "handover/sample_state.h"

#include "handover/handover.h"
#include "design/reset.h"

namespace pd {

DesignState sampleState() {
    DesignState state = stateFromJson(sampleStateText(), "built-in sample_state.json");
    resetDesign(state);
    return state;
}

}  // namespace pd
