// Batch runs: every design file of a directory loaded, recalculated and saved
// again (with its description line and its profile or feeder entry), and the
// block run that does so for each directory of an edited list.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "actions/batch_loop.h"
#include "calc/calculate.h"
#include "design/state.h"

namespace pd {

// The interactive batch run over one directory spec.
void batchRun(DesignState& s, const std::string& directorySpec);
// Menu key %: drive choice, the list of subdirectories, a batch run for each.
void blockRun(DesignState& s);
// The directories of a list file (DIRS.VEH) as the block run takes them:
// its first `lines` lines, as they stand; none when there is no such file.
// `fileLines` gets the number of lines the file holds.
std::vector<std::string> readDirectoryList(const std::string& listFile, std::size_t lines,
                                           std::size_t* fileLines = nullptr);

// Where the command-line resave shows its progress: one line rewritten in
// place on `out` (a terminal), cleared before any other text is written to
// the same terminal.
struct ResaveProgress {
    std::ostream* out = nullptr;
    // Standard output goes to the same terminal.
    bool sharesOutput = false;
};

// The batch run of the command line over host directories: no screen and no
// pauses, one line per design on `out`; `feederRoot` non-empty runs in feeder
// mode with it as the quick-help root. Returns 0, or 1 when a directory or a
// design file could not be read or written (each named on `err`).
int resaveDirectories(DesignState& s, const std::vector<std::string>& hostDirectories,
                      const std::string& feederRoot, std::ostream& out, std::ostream& err,
                      ResaveProgress progress = {});

// The line of one design in the command-line resave: the count, the file and
// "ok", "not ok" or "failed".
std::string resaveLine(const BatchDesign& design);

}  // namespace pd
