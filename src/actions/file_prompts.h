// What the design file and the quick-help files ask of the user or show
// on the prompt row.
#pragma once

#include <optional>
#include <string>

#include "design/state.h"
#include "files/design_file.h"

namespace pd {

// The error on the prompt row, waiting for a key.
void showDesignFileError(const DesignFileError& error);

// Asks for the root on the prompt row ("Root for QH files ", a field of 31
// blanks) and returns the typed answer; nullopt when Esc abandons the question.
std::optional<std::string> askFeederRoot(DesignState& s);
// Start of a feeder-mode batch run with the root asked for on the prompt
// row; false (nothing started, nothing written) when Esc abandons it.
bool startFeederRun(DesignState& s);

}  // namespace pd
