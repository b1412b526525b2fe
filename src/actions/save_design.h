// Saving a design: the design file, its description line and its profile
// (or, in a feeder run, its quick-help feeder entry).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <vector>

#include "calc/calculate.h"
#include "calc/limits.h"
#include "design/state.h"
#include "platform/dosfs.h"

namespace pd {

struct HeldFiles;

// Shows the design with the limits it breaks (the heading of a screen);
// empty where nothing is shown.
using HeadingShown = std::function<void(const DesignState&, const std::vector<BrokenLimit>&)>;

// Saves the design to `fileName`, or to the file the user chooses when the
// name is empty. Feeder flag 1 appends the feeder entry instead of writing
// the profile. Returns false when the user chose no file (nothing written).
// A file that cannot be written raises PlatformError; the design in memory
// then keeps its file name and its changed mark. Once the profile is
// written the design's limits are checked and its heading drawn.
bool saveDesign(DesignState& s, std::string fileName, float feederFlag, CalcProgress& progress);
// The same in a batch run: the files wait in the run's group, which the run
// commits, and the description and index lines go to the files it holds;
// the checked design goes to `show`. With `asRead`, the design file as the
// run read it: when another program changed it since, nothing of the save
// is kept and PlatformError says "changed by another program since it was
// read".
bool saveDesign(DesignState& s, std::string fileName, float feederFlag, CalcProgress& progress, HeldFiles* held,
                const HeadingShown& show, const std::optional<FileStamp>* asRead = nullptr);

// Writes the profile of the design named by `fileName` (a design or profile
// path) and its description line, as writeProfileFiles does; returns the
// profile file name.
std::string writeProfile(DesignState& s, std::string fileName, int feederFlag, CalcProgress& progress,
                         const std::function<void()>& redraw = {});

}  // namespace pd
