// How a printed item ends: with a line end, with nothing, or at the next print zone.
#pragma once

namespace pd {

enum class Ending { LineEnd, None, NextZone };

}  // namespace pd
