// The broken limits of a design as text: the short note after "not ok" on a
// resave line, the check command's block for a terminal and its JSON object.
// Figures are shown in the heading's mask "#,###.#".
#pragma once

#include <string>
#include <vector>

#include "calc/limits.h"
#include "design/state.h"

namespace pd {

// ": KL 112.0 > 100.0 (+12.0); MW 3.1 > 2.5 (+0.6)", or "" when the design
// keeps its limits.
std::string brokenLimitsNote(const DesignState& s);
// " (does not settle)" for a design whose figures go round between states
// for ever, else "".
std::string settlingNote(const DesignState& s);

// The check command's block for one design (UTF-8 lines of at most 80
// columns for a design name of 30 and a file name that fits): the file, the
// name with "ok" or "not ok", "does not settle:" with the figures that keep
// changing for a design that never settles, then each broken limit with its
// contributors.
std::vector<std::string> limitReportLines(const std::string& file, const DesignState& s,
                                          const std::vector<BrokenLimit>& broken);

// The same as one JSON object: {file, name, valid, settled, alternating:
// [figure names], limits: [{name, used,
// available, excess, contributors: [{row, name, amount, share}], others:
// {rows, amount, share}}]}; figures as the state's JSON writes its singles.
std::string limitReportJson(const std::string& file, const DesignState& s, const std::vector<BrokenLimit>& broken);

}  // namespace pd
