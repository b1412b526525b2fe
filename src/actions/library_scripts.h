// The design library's own style sheet and scripts, carried in its pages:
// nothing comes from outside the site.
#pragma once

namespace pd {

// The style of every page: pictures that scale with the page, tables that
// scroll inside their box on a narrow screen, and the print style (no
// navigation, the profile in a block that fits an A4 or Letter page, bars in
// black and grey, each design of a comparison on a page of its own).
extern const char* const libraryStyle;

// The indexes' script: sorting by a column (its heading shows the
// direction), the search field and filters that narrow the table and the
// picture at once (their state kept in the address), and the tick boxes
// whose designs the comparison page shows.
extern const char* const indexScript;

// The comparison page's script: the designs named in its address, from the
// figures of designs.js, side by side, the best of each row marked, and the
// bars of their volume, mass and power in one picture.
extern const char* const compareScript;

}  // namespace pd
