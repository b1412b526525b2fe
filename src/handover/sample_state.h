// The sample state the main program's stand-in hands over: catalogues and
// name tables of the data file data/sample_state.json, compiled into the
// executables as values when they are built, with the blank design of the
// reset.
#pragma once

#include "design/state.h"

namespace pd {

// The sample state after the reset to the blank design. The reset's progress
// line does not reach the screen: the console model is left as it was, so
// this needs no console backend.
DesignState sampleState();

}  // namespace pd
