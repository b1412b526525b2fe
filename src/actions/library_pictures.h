// The design library's pictures, drawn as inline SVG: a design's used
// against available volume, mass and power, and the speed against the cost
// of every design.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/profile_figures.h"

namespace pd {

// Bars of the used against the available figures; a used figure above its
// available one is red. A figure the profile does not show is said so.
std::string figureBars(const ProfileFigures& f);

struct PictureDot {
    std::string label;  // UTF-8, the dot's tooltip
    std::string href;   // the design's page
    int craftKind = 0;
    double cost = 0;
    double speed = 0;
};

// Speed (kph) against cost (credits, a logarithmic scale), one dot per design
// coloured by its craft kind, each dot a link to its page.
std::string speedCostPicture(const std::vector<PictureDot>& dots);
// The same handed to `out` in pieces, for a picture of many designs.
void speedCostPicture(const std::vector<PictureDot>& dots, const std::function<void(std::string_view)>& out);

// The words for craft kinds 1, 2 and 3 in the pictures and the main index.
inline constexpr std::string_view craftKindWords[] = {"Ground vehicle", "Aircraft", "Helicopter"};
// The colour of a craft kind's dots and legend.
std::string kindColour(int craftKind);

}  // namespace pd
