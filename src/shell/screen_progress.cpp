/*
 * Shows a calculation's progress: start draws the heading and then confines printing to rows 5 to
 * 22, and finish lifts that limit.
 */
#include "shell/screen_progress.h"

#include "shell/heading.h"
#include "standutl/console.h"

namespace pd {

void ScreenProgress::start(DesignState& s) {
    clearScreen();
    drawHeading(s);
    printText("Calculating...");
    printText("");
    setPrintRegion(5, 22);
}

void ScreenProgress::line(std::string_view text) { printText(text); }

void ScreenProgress::finish() {
    setPrintRegion();
    presentScreen();
}

}  // namespace pd
