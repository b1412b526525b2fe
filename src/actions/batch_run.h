// Batch runs: every design file of a directory loaded, recalculated and saved
// again (with its description line and its profile or feeder entry), and the
// block run that does so for each directory of an edited list.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "calc/calculate.h"
#include "design/state.h"

namespace pd {

// The directory spec without trailing blanks and with its closing "\".
std::string batchDirectory(std::string directorySpec);
// The design files of the directory: the directory followed by each name
// ending in ".VHD", in listing order.
std::vector<std::string> batchFileNames(const std::string& directory);

// One design of a run: loaded (which recalculates it), recalculated once
// more, checked against its limits by the heading, and saved with the feeder
// flag. Returns whether the design is within its limits. A file that cannot
// be read or written raises DesignFileError or PlatformError.
bool resaveDesign(DesignState& s, const std::string& fileName, float feederFlag, CalcProgress& progress);

// The interactive batch run over one directory spec.
void batchRun(DesignState& s, const std::string& directorySpec);
// Menu key %: drive choice, the list of subdirectories, a batch run for each.
void blockRun(DesignState& s);

// The batch run of the command line over host directories: no screen and no
// pauses, one line per design on `out`; `feederRoot` non-empty runs in feeder
// mode with it as the quick-help root. Returns 0, or 1 when a directory or a
// design file could not be read or written (each named on `err`).
int resaveDirectories(DesignState& s, const std::vector<std::string>& hostDirectories,
                      const std::string& feederRoot, std::ostream& out, std::ostream& err);

}  // namespace pd
