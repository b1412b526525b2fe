/*
 * Flattens the figures of a design into a list of 32-bit patterns, writes such a list back, and
 * names the positions where two lists differ. Taking, restoring and comparing share one walk,
 * visitFigures, which hands each figure to a callback in a fixed order. A list holds no names or
 * table sizes, so position alone ties a number to its figure. It therefore fits only a design
 * whose tables have the sizes they had when it was taken.
 */
#include "calc/round_figures.h"

#include <algorithm>
#include <bit>

namespace pd {

namespace {

// Where a figure lives; its name is only spelt out when it is reported.
struct FigureName {
    const char* what;
    // -1 marks an unused index: with both unused the name stands alone, with only a row it prints
    // as controlValues[3].
    int row = -1;
    int column = -1;
};

std::string spelt(const FigureName& n) {
    // The order must match the column numbers 0 to 10 that visitFigures passes: 8 gives "tons".
    static const char* const fields[Component::valueCount] = {"p0", "p1", "p2", "p3", "p4",  "p5",
                                                              "p6", "kl", "tons", "cost", "mw"};
    const std::string what = n.what;
    if (what == "row") {
        const bool known = n.column >= 0 && n.column < Component::valueCount;
        return "row " + std::to_string(n.row) + " " + (known ? fields[n.column] : "?");
    }
    if (n.row < 0) return what;
    if (n.column < 0) return what + "[" + std::to_string(n.row) + "]";
    return what + "(" + std::to_string(n.row) + "," + std::to_string(n.column) + ")";
}

// Every figure a round writes, in one fixed order.
template <typename State, typename Number>
void visitFigures(State& s, Number&& number) {
    // State is const for taking and comparing, and plain for restoring, where the callback's
    // float& writes into the design.
    number(FigureName{"totalKL"}, s.totalKL);
    number(FigureName{"totalTons"}, s.totalTons);
    number(FigureName{"totalMW"}, s.totalMW);
    number(FigureName{"totalCost"}, s.totalCost);
    number(FigureName{"hullCapacity"}, s.hullCapacity);
    number(FigureName{"liftTons"}, s.liftTons);
    number(FigureName{"powerOutput"}, s.powerOutput);
    for (std::size_t i = 0; i < s.controlValues.size(); ++i)
        number(FigureName{"controlValues", static_cast<int>(i)}, s.controlValues[i]);
    for (std::size_t r = 0; r < s.designTable.size(); ++r) {
        auto& row = s.designTable[r];
        const int at = static_cast<int>(r);
        number(FigureName{"row", at, 0}, row.p0);
        number(FigureName{"row", at, 1}, row.p1);
        number(FigureName{"row", at, 2}, row.p2);
        number(FigureName{"row", at, 3}, row.p3);
        number(FigureName{"row", at, 4}, row.p4);
        number(FigureName{"row", at, 5}, row.p5);
        number(FigureName{"row", at, 6}, row.p6);
        number(FigureName{"row", at, 7}, row.kl);
        number(FigureName{"row", at, 8}, row.tons);
        number(FigureName{"row", at, 9}, row.cost);
        number(FigureName{"row", at, 10}, row.mw);
    }
    for (std::size_t r = 0; r < s.groundCrew.size(); ++r)
        for (std::size_t c = 0; c < s.groundCrew[r].size(); ++c)
            number(FigureName{"groundCrew", static_cast<int>(r), static_cast<int>(c)}, s.groundCrew[r][c]);
    for (std::size_t r = 0; r < s.craftCrew.size(); ++r)
        for (std::size_t c = 0; c < s.craftCrew[r].size(); ++c)
            number(FigureName{"craftCrew", static_cast<int>(r), static_cast<int>(c)}, s.craftCrew[r][c]);
    for (std::size_t i = 0; i < s.sensorScans.size(); ++i)
        number(FigureName{"sensorScans", static_cast<int>(i)}, s.sensorScans[i]);
    // Of a panel entry only p3 is taken, so restoring leaves its other fields as they are.
    for (std::size_t i = 0; i < s.panelCatalogue.size(); ++i)
        number(FigureName{"panel coverage", static_cast<int>(i)}, s.panelCatalogue[i].p3);
}

}  // namespace

void takeRoundFigures(const DesignState& s, RoundFigures& out) {
    // The first walk only counts, so that the storage has its full size before the second writes
    // through a raw pointer.
    std::size_t count = 0;
    visitFigures(s, [&](const FigureName&, float) { ++count; });
    out.numbers.resize(count);
    std::uint32_t* next = out.numbers.data();
    // Bit patterns let a NaN equal itself, while 0.0 and -0.0 count as different.
    visitFigures(s, [&](const FigureName&, float v) { *next++ = std::bit_cast<std::uint32_t>(v); });
}

RoundFigures roundFigures(const DesignState& s) {
    RoundFigures out;
    takeRoundFigures(s, out);
    return out;
}

void restoreRoundFigures(DesignState& s, const RoundFigures& figures) {
    std::size_t n = 0;
    visitFigures(s, [&](const FigureName&, float& v) {
        // Figures past the end of a shorter list keep their present value.
        if (n < figures.numbers.size()) v = std::bit_cast<float>(figures.numbers[n]);
        ++n;
    });
}

std::vector<std::string> differingFigures(const DesignState& s, const RoundFigures& a, const RoundFigures& b) {
    std::vector<std::string> names;
    std::size_t n = 0;
    visitFigures(s, [&](const FigureName& name, float) {
        // The design supplies only names and order here; its own values are ignored. Positions
        // missing from either list are not reported.
        if (n < a.numbers.size() && n < b.numbers.size() && a.numbers[n] != b.numbers[n]) names.push_back(spelt(name));
        ++n;
    });
    return names;
}

}  // namespace pd
