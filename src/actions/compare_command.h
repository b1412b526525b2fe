// postdesign compare: loads two or more design files, recalculates each and
// prints their figures side by side, with each figure's difference to the
// first design.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "design/state.h"

namespace pd {

// The figures that a comparison shows of one recalculated design (the
// state's own singles; the profile prints the same ones).
struct CompareFigures {
    std::string name;  // the design name without its padding, CP437
    int craftKind = 0;  // 1 ground vehicle, 2 aircraft, 3 helicopter; 0 another
    int techLevel = 0;
    float usedKL = 0, capacityKL = 0;
    float loadedTons = 0;
    std::optional<float> liftTons;  // none for a ground vehicle
    float powerUsedMW = 0, powerOutputMW = 0;
    float cost = 0;
    float maxSpeed = 0;  // kph
    float agility = 0, defenceDM = 0, crew = 0;
    bool valid = true;    // within every limit the heading checks
    bool settled = true;  // the calculation came to rest (not going round between states)
};

CompareFigures compareFigures(const DesignState& s);

// The terminal's table: a row per figure, a column per design, each figure
// after the first column followed by its difference to the first design.
std::vector<std::string> compareLines(const std::vector<std::string>& files, const std::vector<CompareFigures>& f);
// One JSON array of objects: file, name, kind, kindName, techLevel, techCode,
// usedKL, capacityKL, loadedTons, liftTons (null for a ground vehicle),
// powerUsedMW, powerOutputMW, cost, maxSpeed, agility, defenceDM, crew,
// valid, settled, and difference (the numbers less the first design's).
std::string compareJson(const std::vector<std::string>& files, const std::vector<CompareFigures>& f);

// Each design (a host path) is loaded into a fresh copy of the state of
// `stateFile` (or of the built-in sample state), as `postdesign calc` loads
// it. A file that cannot be read is named on `err`; the others are still
// compared. Returns 0, or 2 when a file could not be read.
int compareCommand(const std::optional<std::string>& stateFile, bool json, const std::vector<std::string>& designs,
                   std::ostream& out, std::ostream& err);

}  // namespace pd
