// Weapons, ammunition and defences: row 9 totals the fitted weapon records
// with their options and the fitted defence items.
#include "calc/section_cells.h"
#include "calc/sections.h"

namespace pd {

void calculateWeapons(CalcContext& c) {
    DesignState& s = c.s;
    Component& total = s.row(9);

    total = s.row(0);
    c.line("    Weapons & ammunition");

    for (std::size_t i = 1; i < s.weaponList.size(); ++i) {
        const Weapon& w = s.weaponList[i];
        float n = w.number;
        if (!(n > 0)) continue;
        total.kl = F(D(total.kl) + D(w.kl) * D(n));
        total.tons = F(D(total.tons) + D(w.tons) * D(n));
        total.mw = F(D(total.mw) + D(w.mw) * D(n));
        total.cost = F(D(total.cost) + D(w.cost) * D(n));

        // The options count once per weapon record, whatever its number.
        // A slot naming a row outside its table reads row 0.
        float laserGuide = w.option[2];
        if (laserGuide > 0) total.cost = F(D(total.cost) + D(tableCell(s.laserGuideTable, laserGuide, 2)));

        float ammunition = w.option[1];
        if (ammunition > 0) {
            const Component& a = catalogueRow(s.ammunitionCatalogue, ammunition);
            total.cost = F(D(total.cost) + D(a.cost));
            total.mw = F(D(total.mw) + D(a.mw));
            total.tons = F(D(total.tons) + D(a.tons));
            total.kl = F(D(total.kl) + D(a.kl));
        }

        float stabilizer = w.option[3];
        if (stabilizer > 0) {
            // Sized on the volume of one weapon, not of all fitted.
            float v = F(D(tableCell(s.stabilizerTable, stabilizer, 2)) * D(w.kl));
            total.cost = F(D(total.cost) + D(tableCell(s.stabilizerTable, stabilizer, 3)) * D(v));
            total.kl = F(D(total.kl) + D(v));
        }
    }

    for (std::size_t i = 1; i < s.defenceCatalogue.size(); ++i) {
        const Component& e = s.defenceCatalogue[i];
        float q = e.p1;
        if (!(q > 0)) continue;
        total.kl = F(D(total.kl) + D(e.kl) * D(q));
        total.tons = F(D(total.tons) + D(e.tons) * D(q));
        total.mw = F(D(total.mw) + D(e.mw) * D(q));
        total.cost = F(D(total.cost) + D(e.cost) * D(q));
    }
}

}  // namespace pd
