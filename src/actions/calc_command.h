// postdesign calc: loads a design file into a state, applies the heading's
// limit checks and prints the whole state as hand-over JSON.
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace pd {

// The state comes from the hand-over file `stateFile`, or is the built-in
// sample state. Returns the exit status: 0 when the design was read, 1 when
// the state or the design file could not be read (the message on `err`).
int calcCommand(const std::optional<std::string>& stateFile, const std::string& designHostPath, std::ostream& out,
                std::ostream& err);

}  // namespace pd
