// postdesign check: loads each design file, recalculates it and tells which
// limits it breaks, by how much and which design rows use the most.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pd {

// Exit statuses of the check command, as grep and linters have them.
constexpr int checkAllWithinLimits = 0;
constexpr int checkSomeOverLimits = 1;
constexpr int checkTrouble = 2;  // a wrong command line or a file that could not be read

// Each design (a host path) is loaded into a fresh copy of the state of
// `stateFile` (or of the built-in sample state), so that its figures are the
// ones `postdesign calc` prints for it. Prints one block per design, or with
// `json` one JSON array of objects; a file that cannot be read is named on
// `err` and the run goes on with the next. Returns the exit status.
int checkCommand(const std::optional<std::string>& stateFile, bool json, const std::vector<std::string>& designs,
                 std::ostream& out, std::ostream& err);

}  // namespace pd
