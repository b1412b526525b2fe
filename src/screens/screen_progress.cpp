/*
 * Keeps a calculation's progress lines in a print region below the heading: `start` sets the
 * region, `line` prints into it, and `finish` must follow to lift it before the screen is
 * presented.
 */
#include "screens/screen_progress.h"

#include "screens/heading.h"
#include "console/console.h"

namespace pd {

void ScreenProgress::start(DesignState& s) {
    clearScreen();
    drawHeading(s, checkLimits(s));
    printText("Calculating...");
    printText("");
    setPrintRegion(5, 22);
}

void ScreenProgress::line(std::string_view text) { printText(text); }

void ScreenProgress::finish() {
    setPrintRegion();
    if (presentEvery > 0) presentScreenAtMostEvery(presentEvery);
    else presentScreen();
}

}  // namespace pd
