// The sample state the main program's stand-in hands over: catalogues and
// name tables from the data file built into the executables, with the blank
// design of the reset.
#pragma once

#include <string_view>

#include "design/state.h"

namespace pd {

// The hand-over text of the built-in sample data file (generated at build time).
std::string_view sampleStateText();

// The sample state after the reset to the blank design. The reset's progress
// line does not reach the screen: the console model is left as it was, so
// this needs no console backend.
DesignState sampleState();

}  // namespace pd
