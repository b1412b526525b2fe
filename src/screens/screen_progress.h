// The calculation's progress screen: the heading of the old figures,
// "Calculating..." and the progress lines scrolling in rows 5 to 22.
#pragma once

#include "calc/calculate.h"

namespace pd {

struct ScreenProgress : CalcProgress {
    void start(DesignState& s) override;
    void line(std::string_view text) override;
    void finish() override;
};

}  // namespace pd
