// The features view: the design table as a plain list of every row's
// volume, mass, power and price, on two pages.
#pragma once

#include "design/state.h"

namespace pd {

// Page 1 lists rows 1 to 20, page 2 rows 21 to the last row of the design
// table; a key ends each page and is kept in `lastKey`.
void showFeatures(DesignState& s);

}  // namespace pd
