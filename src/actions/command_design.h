// What the command-line forms share: the design state they start from and
// the design file they load. Each returns nothing (nullopt, false) after one
// message on `err`.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "design/state.h"

namespace pd {

// The state of the hand-over file ("-": standard input), or the built-in
// sample state.
std::optional<DesignState> commandState(const std::optional<std::string>& stateFile, std::ostream& err);
// The DOS path of a host path named on the command line.
std::optional<std::string> commandDosPath(const std::string& hostPath, std::ostream& err);
// Loads the design file named on the command line (a host path) into the
// state, recalculated, and checks its limits. Nothing is drawn. Its
// messages name the file by the host path given.
bool loadCommandDesign(DesignState& state, const std::string& hostPath, std::ostream& err);

}  // namespace pd
