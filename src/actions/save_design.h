// Saving a design: the design file, its description line and its profile
// (or, in a feeder run, its quick-help feeder entry).
#pragma once

#include <string>

#include "calc/calculate.h"
#include "design/state.h"

namespace pd {

struct HeldFiles;

// Saves the design to `fileName`, or to the file the user chooses when the
// name is empty. Feeder flag 1 appends the feeder entry instead of writing
// the profile. Returns false when the user chose no file (nothing written).
// A file that cannot be written raises PlatformError; the design in memory
// then keeps its file name and its changed mark.
bool saveDesign(DesignState& s, std::string fileName, float feederFlag, CalcProgress& progress);
// The same in a batch run: the files wait in the run's group, which the run
// commits, and the description and index lines go to the files it holds.
bool saveDesign(DesignState& s, std::string fileName, float feederFlag, CalcProgress& progress, HeldFiles* held);

}  // namespace pd
