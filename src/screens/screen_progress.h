// The calculation's progress screen: the heading of the old figures,
// "Calculating..." and the progress lines scrolling in rows 5 to 22.
#pragma once

#include "calc/calculate.h"

namespace pd {

struct ScreenProgress : CalcProgress {
    ScreenProgress() = default;
    // A progress screen shown at most every `seconds`: a run of many designs
    // shows its own screen, and a calculation's only when the work lasts.
    explicit ScreenProgress(double seconds) : presentEvery(seconds) {}
    void start(DesignState& s) override;
    void line(std::string_view text) override;
    void finish() override;
    double presentEvery = 0;  // 0: every calculation's screen is shown
};

}  // namespace pd
