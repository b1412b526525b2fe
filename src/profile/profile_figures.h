// The figures of a design read back from its profile text, as the profile
// writer lays them out: what the library's tables and pictures show without
// the design file. A figure the profile does not show stays empty.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "profile/quickhelp_reader.h"

namespace pd {

struct ProfileFigures {
    int craftKind = 0;                  // 1, 2, 3 from the closing kind link; 0 unknown
    std::string techCode;               // the tech-level code of the title line
    std::optional<double> techLevel;    // 1..32
    std::optional<double> cost;         // credits
    std::optional<double> hullCapacity; // kl: displacement x 13.5, a turret's share added
    std::optional<double> usedKL;       // hull capacity less the free cargo space
    std::optional<double> loadedTons;   // the loaded weight
    std::optional<double> liftTons;     // aircraft thrust, helicopter lift; none for ground vehicles
    std::optional<double> powerOutput;  // MW
    std::optional<double> maxSpeed;     // kph
    std::optional<double> agility;
    std::optional<double> defenceDM;
    std::optional<double> crew;
    std::string date;                   // of the credit line ("25 Dec 2026"); "" when it has none
};

// The figures of a design's context (its profile lines, title line first).
ProfileFigures profileFigures(const HelpContext& context);

// Within the limits that the figures show: the volume used not above the hull
// capacity and the loaded weight not above the lift where there is one. (The
// profile does not show the power used.) Empty when the volume is unknown.
std::optional<bool> withinShownLimits(const ProfileFigures& f);

}  // namespace pd
