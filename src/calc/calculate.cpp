// The calculation driver: the entry guard, the totals kept from the previous
// round, the section groups in their order, the grand totals and the closing
// steps, and the rounds repeated until the figures settle.
#include "calc/calculate.h"

#include "design/numeric.h"
#include "calc/round_figures.h"
#include "calc/sections.h"

#include <algorithm>
#include <bit>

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

// The figures before the first round and after each round, one after
// another in one block, so that a round costs no allocation of its own.
struct RoundHistory {
    std::size_t width = 0;
    std::vector<std::uint32_t> figures;

    std::size_t size() const { return width == 0 ? 0 : figures.size() / width; }
    const std::uint32_t* at(std::size_t i) const { return figures.data() + i * width; }
    void add(const RoundFigures& f) {
        width = f.numbers.size();
        // Room for the few rounds most designs need at once.
        if (figures.empty()) figures.reserve(8 * width);
        figures.insert(figures.end(), f.numbers.begin(), f.numbers.end());
    }
    RoundFigures taken(std::size_t i) const { return RoundFigures{{at(i), at(i) + width}}; }
    // The latest entry with the figures `f`, or size() when there is none;
    // the totals come first, so most entries differ in their first words.
    std::size_t find(const RoundFigures& f) const {
        if (f.numbers.size() != width) return size();
        for (std::size_t i = size(); i-- > 0;)
            if (std::equal(f.numbers.begin(), f.numbers.end(), at(i))) return i;
        return size();
    }
};

float figureAt(const RoundFigures& f, std::size_t i) { return std::bit_cast<float>(f.numbers[i]); }

// True when `a` comes before `b` among the states of a cycle: the lower
// loaded mass, then the lower price, then the lower volume and power, then
// the figures' bits; so the same state is kept from any start in the cycle.
bool keptBefore(const RoundFigures& a, const RoundFigures& b) {
    // The totals lead the figures: volume, mass, power, price.
    for (std::size_t i : {1u, 3u, 0u, 2u}) {
        if (figureAt(a, i) < figureAt(b, i)) return true;
        if (figureAt(b, i) < figureAt(a, i)) return false;
    }
    return a.numbers < b.numbers;
}

// Puts the kept state of the cycle into the design and names what changes.
void settleCycle(DesignState& s, std::vector<RoundFigures> cycle, Settling& settling) {
    std::size_t kept = 0;
    for (std::size_t i = 1; i < cycle.size(); ++i)
        if (keptBefore(cycle[i], cycle[kept])) kept = i;
    restoreRoundFigures(s, cycle[kept]);
    for (std::size_t i = 0; i < cycle.size(); ++i) {
        if (i == kept) continue;
        for (std::string& name : differingFigures(s, cycle[kept], cycle[i]))
            if (std::find(settling.alternating.begin(), settling.alternating.end(), name) == settling.alternating.end())
                settling.alternating.push_back(std::move(name));
    }
}

}  // namespace

void calculateRound(DesignState& state, float selector, CalcProgress& progress) {
    ensureDesignRows(state);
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
}

void calculateDesign(DesignState& state, float selector, CalcProgress& progress) {
    // Partial recalculations only when they are allowed; a NaN selector is
    // not 0, so it is refused as well.
    if (selector != 0.0f && state.autoRecalc == 0) return;

    ensureDesignRows(state);
    progress.start(state);
    CalcProgress silent;
    // The figures before the first round and after each round. The first
    // round whose figures equal those of an earlier one ends the run.
    RoundHistory seen;
    RoundFigures figures;
    takeRoundFigures(state, figures);
    seen.add(figures);
    Settling settling;
    for (int round = 1;; ++round) {
        calculateRound(state, selector, round == 1 ? progress : silent);
        takeRoundFigures(state, figures);
        settling.rounds = round;
        const std::size_t earlier = seen.find(figures);
        if (earlier + 1 == seen.size()) break;  // settled
        if (earlier < seen.size()) {
            // A cycle: the rounds from `earlier` on repeat for ever.
            std::vector<RoundFigures> cycle;
            for (std::size_t i = earlier; i < seen.size(); ++i) cycle.push_back(seen.taken(i));
            settleCycle(state, std::move(cycle), settling);
            break;
        }
        if (round == maxCalculationRounds) {
            settling.alternating = differingFigures(state, seen.taken(seen.size() - 1), figures);
            break;
        }
        seen.add(figures);
    }
    state.settling = std::move(settling);
    progress.finish();
}

void calculateDesign(DesignState& state, float selector) {
    CalcProgress silent;
    calculateDesign(state, selector, silent);
}

}  // namespace pd
