// The vertical list selector.
#pragma once

#include <functional>
#include <string_view>

#include "console/console_values.h"

namespace pd {

// Options separated by "/", option i drawn at row + i - 1 in the column.
// Results in `optionNumber` and `resultText` as for the option chooser.
// `redraw` draws the screen around the list again after + has blanked it
// (without one, the list alone comes back).
void chooseFromList(ConsoleValues& s, std::string_view options, float row, float column, float style,
                    const std::function<void()>& redraw = {});

}  // namespace pd
