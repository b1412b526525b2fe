// postdesign profile: loads a design file into a state and prints the profile
// that saving it would write, without writing any file.
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace pd {

// The state comes from the hand-over file `stateFile`, or is the built-in
// sample state. The profile's lines go to `out` as the profile file holds
// them (code page 437 bytes), each ended by "\n" instead of CR LF. No profile
// file, index entry or description is written. Returns the exit status: 0
// when the profile was printed, 1 when the state, the design file or its
// notes could not be read (the message on `err`, nothing on `out`).
int profileCommand(const std::optional<std::string>& stateFile, const std::string& designHostPath, std::ostream& out,
                   std::ostream& err);

}  // namespace pd
