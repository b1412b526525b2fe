// The calculation driver: the entry guard, the totals kept from the previous
// calculation, the section groups in their order, the grand totals and the
// closing steps.
#include "calc/calculate.h"

#include "design/numeric.h"
#include "calc/sections.h"

namespace pd {

namespace {

// Rows 0 to 37 that the sections address.
constexpr std::size_t calculatedRows = capacity::designTable + 1;

// A design table shorter than the rows the sections address is extended
// with copies of row 0 (the blank template) so that every section finds its
// rows; a table that has them all is left as it is.
void ensureDesignRows(DesignState& s) {
    if (s.designTable.size() >= calculatedRows) return;
    const Component blank = s.designTable.empty() ? Component{} : s.designTable[0];
    s.designTable.resize(calculatedRows, blank);
}

void addRowToTotals(DesignState& s, const Component& row) {
    s.totalKL = F(D(s.totalKL) + D(row.kl));
    s.totalTons = F(D(s.totalTons) + D(row.tons));
    s.totalMW = F(D(s.totalMW) + D(row.mw));
    s.totalCost = F(D(s.totalCost) + D(row.cost));
}

}  // namespace

void calculateDesign(DesignState& state, float selector, CalcProgress& progress) {
    // Partial recalculations only when they are allowed; a NaN selector is
    // not 0, so it is refused as well.
    if (selector != 0.0f && state.autoRecalc == 0) return;

    ensureDesignRows(state);
    progress.start(state);
    state.designChanged = 1;

    CalcContext c{state, progress};
    c.previousCost = state.totalCost;
    c.previousTons = state.totalTons;
    c.previousMW = state.totalMW;

    state.totalKL = 0.0f;
    state.totalTons = 0.0f;
    state.totalMW = 0.0f;
    state.totalCost = 0.0f;
    state.controlValues.fill(0.0f);
    state.designValid = 1;

    c.line("    Chassis");
    // Selector 0 runs every group; any other value only its own group (none
    // for 6, for values without a group and for NaN).
    auto runs = [selector](float group) { return selector == 0.0f || selector == group; };
    if (runs(1.0f)) calculateChassis(c);
    if (runs(2.0f)) calculatePower(c);
    if (runs(3.0f)) calculateDrives(c);
    if (runs(4.0f)) calculateSensors(c);
    if (runs(5.0f)) calculateWeapons(c);
    if (runs(8.0f)) calculateCrew(c);
    if (runs(7.0f)) calculateEnvironment(c);

    // First grand totals: every row but the blank template.
    for (std::size_t i = 1; i < state.designTable.size(); ++i) addRowToTotals(state, state.designTable[i]);

    calculateControlPanels(c);

    c.line("    Grand totals");
    addRowToTotals(state, state.row(12));
    state.controlValues[0] = F(static_cast<double>(state.techLevel) * D(state.totalCost) * 10.0);

    calculatePerformance(c);
    progress.finish();
}

void calculateDesign(DesignState& state, float selector) {
    CalcProgress silent;
    calculateDesign(state, selector, silent);
}

}  // namespace pd
