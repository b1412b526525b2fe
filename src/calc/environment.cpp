// Environment, computer and control panels. The environment step totals the
// environment items into row 10, copies the computer's figures into row 11
// and clears the panel row; the control panel step derives the control figure
// and from it the number of panels and their figures in row 12.
#include "calc/section_cells.h"
#include "calc/sections.h"

namespace pd {

void calculateEnvironment(CalcContext& c) {
    DesignState& s = c.s;
    Component& environment = s.row(10);

    environment = s.row(0);
    c.line("    Environ");

    // Accommodation volume: berths of a ground craft, stations otherwise.
    float q = 0;
    if (s.row(22).p1 == 1) {
        for (int i = 17; i <= 19; ++i) q = F(D(q) + D(s.row(i).kl));
    } else {
        for (int i = 24; i <= 30; ++i) q = F(D(q) + D(s.row(i).kl));
    }

    for (std::size_t i = 1; i < s.environmentCatalogue.size(); ++i) {
        const Component& e = s.environmentCatalogue[i];
        float n = e.p1;
        if (!(n > 0)) continue;
        if (e.p2 == 0) {
            environment.kl = F(D(environment.kl) + D(e.kl) * D(n));
            environment.tons = F(D(environment.tons) + D(e.tons) * D(n));
            environment.mw = F(D(environment.mw) + D(e.mw) * D(n));
            environment.cost = F(D(environment.cost) + D(e.cost) * D(n));
        } else {
            // Priced per KL of accommodation.
            environment.kl = F(D(environment.kl) + D(e.kl) * D(n) * D(q));
            environment.tons = F(D(environment.tons) + D(e.tons) * D(n) * D(q));
            environment.mw = F(D(environment.mw) + D(e.mw) * D(n) * D(q));
            environment.cost = F(D(environment.cost) + D(e.cost) * D(n) * D(q));
        }
    }

    c.line("    Computers");
    Component& computer = s.row(11);
    const Component& model = catalogueRow(s.computerCatalogue, computer.p1);
    computer.kl = model.kl;
    computer.mw = model.mw;
    computer.tons = model.tons;
    computer.cost = model.cost;

    // The panels stay out of the first grand totals. The panel entry's
    // columns times 0 are taken as plain 0, so that a NaN or an infinity in
    // the catalogue cannot reach the totals through this row.
    Component& panels = s.row(12);
    panels.p2 = 0;
    panels.kl = 0;
    panels.mw = 0;
    panels.tons = 0;
    panels.cost = 0;
}

void calculateControlPanels(CalcContext& c) {
    DesignState& s = c.s;
    Component& panels = s.row(12);

    // The control figure from the first grand total, without the panels.
    s.controlValues[0] = F(D(s.totalCost) * s.techLevel * 10.0 / 1000000.0);

    c.line("    CPs");
    // A computer rating of 0 gives X = 0, which the guard below takes as 1.
    float rating = catalogueRow(s.computerCatalogue, s.row(11).p1).p1;
    float x = F(safeDivide(D(s.controlValues[0]), D(rating), 0));

    float huds = s.row(13).p1;
    if (huds > 0) x = F(D(x) / (D(huds) * D(50.0f)));
    float holodisplays = s.row(14).p1;
    if (holodisplays > 0) x = F(D(x) / (D(holodisplays) * D(1500.0f)));
    float hudHolodisplays = s.row(15).p1;
    if (hudHolodisplays > 0) x = F(D(x) / (D(hudHolodisplays) * D(200.0f)));

    if (x <= 0) x = 1;

    // The coverage of 0 is replaced by 1 in the catalogue itself. A panel
    // kind outside the catalogue reads and sets row 0, the blank entry.
    Component blank;
    Component& entry = s.panelCatalogue.empty()
                           ? blank
                           : s.panelCatalogue[static_cast<std::size_t>(rowIndex(panels.p1, s.panelCatalogue.size()))];
    if (entry.p3 == 0) entry.p3 = 1;
    float y = F(D(x) / D(entry.p3));
    if (y == 0) y = 1;
    // A quotient that is NaN (a NaN control figure) has no whole part: 0 panels.
    panels.p2 = wholeFigure(D(y));

    c.line("    Panels");
    float count = panels.p2;
    panels.kl = F(D(entry.kl) * D(count));
    panels.mw = F(D(entry.mw) * D(count));
    panels.tons = F(D(entry.tons) * D(count));
    panels.cost = F(D(entry.cost) * D(count));

    // Panel kinds 1 to 3 of aircraft and helicopters: a tenth of the volume,
    // mass and price; the power stays.
    if (s.row(22).p1 > 1 && panels.p1 < 4) {
        panels.kl = F(D(panels.kl) / D(10.0f));
        panels.tons = F(D(panels.tons) / D(10.0f));
        panels.cost = F(D(panels.cost) / D(10.0f));
    }
}

}  // namespace pd
