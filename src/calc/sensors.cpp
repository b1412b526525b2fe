// Sensors, communicators and EM mask: row 8 totals the fitted sensors and
// communicators, sensorScans holds the best scan levels, row 20 the EM mask.
#include <cstdlib>

#include "calc/section_cells.h"
#include "calc/sections.h"

namespace pd {

namespace {

// The PES level from the whole part of half the summed PES figures.
float pesLevel(float pesSum) {
    float s = wholeFigure(D(pesSum) / D(2.0f));
    if (s < 1) return 0;  // also a sum that is NaN or infinite (s is 0 then)
    if (s <= 2) return 2;
    if (s <= 5) return 3;
    if (s <= 11) return 4;
    return 5;
}

}  // namespace

void calculateSensors(CalcContext& c) {
    DesignState& s = c.s;
    Component& total = s.row(8);

    total = s.row(0);
    c.line("    Sensors");

    for (int k = 1; k <= 5; ++k) setListValue(s.sensorScans, k, 0);

    for (std::size_t i = 1; i < s.sensorCatalogue.size(); ++i) {
        const Component& e = s.sensorCatalogue[i];
        float q = e.p1;
        if (!(q > 0)) continue;
        total.kl = F(D(total.kl) + D(e.kl) * D(q));
        total.tons = F(D(total.tons) + D(e.tons) * D(q));
        total.mw = F(D(total.mw) + D(e.mw) * D(q));
        total.cost = F(D(total.cost) + D(e.cost) * D(q));
        for (int k = 1; k <= 5; ++k) {
            float level = listValue(s.sensorScans, k);
            if (k == 4) {
                // The PES figures are summed over the sensors, not multiplied by q.
                setListValue(s.sensorScans, 4, F(D(level) + D(e.p5)));
            } else {
                float p = *e.field(k + 1);  // p2, p3, p4 or p6
                if (p > level) setListValue(s.sensorScans, k, p);
            }
        }
    }

    setListValue(s.sensorScans, 4, pesLevel(listValue(s.sensorScans, 4)));

    // The divisor in integers: tech levels 4 and 6 give 15, 5 gives 1.
    int v = std::abs(5 - static_cast<int>(s.techLevel)) * 15;
    if (v == 0) v = 1;

    c.line("    Communicators");
    for (std::size_t i = 1; i < s.communicatorCatalogue.size(); ++i) {
        const Component& e = s.communicatorCatalogue[i];
        float q = e.p1;
        if (!(q > 0)) continue;
        total.kl = F(D(total.kl) + D(e.kl) * D(q) / v);
        total.tons = F(D(total.tons) + D(e.tons) * D(q) / v);
        total.mw = F(D(total.mw) + D(e.mw) * D(q) / v);
        total.cost = F(D(total.cost) + D(e.cost) * D(q));  // the price is not divided
    }

    c.line("    EM Mask");
    Component& mask = s.row(20);
    if (mask.p1 == 1) {
        float capacity = s.hullCapacity;
        mask.mw = F(D(capacity) * D(0.001f));
        mask.kl = F(D(capacity) * D(0.002f));
        mask.tons = F(D(capacity) * D(0.01f));
        mask.cost = F(D(capacity) * D(5000.0f));
    } else {
        mask.mw = 0;
        mask.kl = 0;
        mask.tons = 0;
        mask.cost = 0;
    }
}

}  // namespace pd
