// Crew, accommodation and custom features: the crew totals, the crew figures
// that follow from the computer, the berths or stations with cockpit armour,
// and row 21 with the fitted custom features.
#include "calc/section_cells.h"
#include "calc/sections.h"

namespace pd {

void calculateCrew(CalcContext& ctx) {
    DesignState& s = ctx.s;
    const bool groundCraft = s.row(22).p1 == 1;

    ctx.line("    Crew");
    if (groundCraft) {
        if (tableValue(s.groundCrew, 2, 2) > 0) setTableValue(s.groundCrew, 3, 1, 1);
        float crew = 0;
        for (int i = 1; i <= 4; ++i) crew = F(D(crew) + D(tableValue(s.groundCrew, i, 2)));
        setTableValue(s.groundCrew, 0, 0, crew);
    } else {
        float crew = 0;
        for (int i = 1; i <= 5; ++i) crew = F(D(crew) + D(tableValue(s.craftCrew, i, 2)));
        setTableValue(s.craftCrew, 0, 0, crew);
        Component& stations = s.row(33);
        stations.p1 = tableValue(s.craftCrew, 1, 2);
        stations.p2 = tableValue(s.craftCrew, 2, 2);
        stations.p3 = tableValue(s.craftCrew, 3, 2);
        stations.p4 = tableValue(s.craftCrew, 4, 2);
        stations.p5 = tableValue(s.craftCrew, 5, 2);
    }

    // Crew figures from the computer, for every craft kind into groundCrew.
    // The price is the previous calculation's, so they follow it one call late.
    float g = 0;
    for (std::size_t i = 1; i < s.sensorCatalogue.size(); ++i) {
        const Component& e = s.sensorCatalogue[i];
        float q = e.p1;
        if (q > 0) g = F(D(g) + D(e.cost) * D(q));
    }
    const double t = s.techLevel;
    float a = F(D(ctx.previousCost) * t * 10.0 / 1000000.0);
    float b = F(D(g) * t * 10.0 / 1000000.0);
    float c = F(D(s.row(9).cost) * t * 10.0 / 1000000.0);
    float r = catalogueRow(s.computerCatalogue, s.row(11).p1).p1;
    float f = 0;
    float h = 0;
    if (b > 0 && c > 0 && r > 0) {
        f = wholeFigure(D(r) * D(b) / D(c));
        h = F(D(a) / (D(r) * D(b)));
        if (s.row(11).p1 == 0) f = 0;
    }
    setTableValue(s.groundCrew, 2, 3, f);
    setTableValue(s.groundCrew, 3, 3, h);
    if (h > 0 && h <= 1) setTableValue(s.groundCrew, 3, 1, 0);

    ctx.line("    Accommodation");
    if (groundCraft) {
        // Cramped, adequate and roomy berths: 2, 3 and 4 KL each.
        Component& cramped = s.row(17);
        Component& adequate = s.row(18);
        Component& roomy = s.row(19);
        cramped.kl = F(D(cramped.p1) * D(2.0f));
        adequate.kl = F(D(adequate.p1) * D(3.0f));
        roomy.kl = F(D(roomy.p1) * D(4.0f));
        for (Component* berth : {&cramped, &adequate, &roomy}) {
            berth->tons = F(D(berth->p1) * D(0.02f));
            berth->cost = F(D(berth->p1) * D(100.0f));
        }
    } else {
        const float armour = s.row(31).p1;
        for (int i = 1; i <= 7; ++i) {
            Component& station = s.row(23 + i);
            float n = station.p1;
            if (!(n > 0)) continue;  // a row with no units keeps its figures
            const Component& kind = catalogueRow(s.stationCatalogue, static_cast<float>(i));
            station.kl = F(D(kind.kl) * D(n));
            station.tons = F(D(kind.tons) * D(n));
            station.cost = F(D(kind.cost) * D(n));
            if (armour > 0) {
                // Cockpit armour once per station row, not per unit.
                station.tons = F(D(station.tons) + D(armour) * D(0.125f));
                station.cost = F(D(station.cost) + D(armour) * D(0.0013f));
            }
        }
    }

    ctx.line("    Custom Features");
    Component& features = s.row(21);
    features = s.row(0);
    for (std::size_t i = 1; i < s.customFeatureCatalogue.size(); ++i) {
        const Component& e = s.customFeatureCatalogue[i];
        float q = e.p1;
        if (!(q > 0)) continue;
        features.kl = F(D(features.kl) + D(e.kl) * D(q));
        features.tons = F(D(features.tons) + D(e.tons) * D(q));
        features.mw = F(D(features.mw) + D(e.mw) * D(q));
        features.cost = F(D(features.cost) + D(e.cost) * D(q));
    }
}

}  // namespace pd
