/*
 * Takes a design state back to its blank values in two independent steps: resetDesign clears the
 * design's entries and writes the starting values, and clearCarriedFigures clears what a
 * calculation left behind. Catalogue rows keep their data, with only `p1` zeroed.
 */
#include "design/reset.h"

namespace pd {

namespace {

void setCell(Table& table, int row, int column, float value) {
    if (row < 0 || row >= static_cast<int>(table.size())) return;
    auto& r = table[static_cast<std::size_t>(row)];
    if (column < 0 || column >= static_cast<int>(r.size())) return;
    r[static_cast<std::size_t>(column)] = value;
}

// Starts at 1, so the blank entry in row 0 is not touched.
void clearFitted(std::vector<Component>& catalogue) {
    for (std::size_t i = 1; i < catalogue.size(); ++i) catalogue[i].p1 = 0;
}

// Rows past the end are skipped, but `row` must not be negative: only the upper bound is checked.
void setRow(DesignState& s, int row, float Component::*field, float value) {
    if (row < static_cast<int>(s.designTable.size())) s.designTable[static_cast<std::size_t>(row)].*field = value;
}

}  // namespace

void resetDesign(DesignState& s, const std::function<void(std::string_view)>& report) {
    if (report) report(resetLine);
    if (!s.designTable.empty()) {
        // Row 0 is the pattern for the whole table; the copy also replaces the name, code and
        // unknown keys of each row.
        const Component blank = s.designTable[0];
        for (std::size_t i = 1; i < s.designTable.size(); ++i) s.designTable[i] = blank;
    }
    for (std::size_t i = 1; i < s.weaponList.size(); ++i) s.weaponList[i].number = 0;
    clearFitted(s.defenceCatalogue);
    clearFitted(s.communicatorCatalogue);
    clearFitted(s.sensorCatalogue);
    clearFitted(s.customFeatureCatalogue);
    for (int i = 1; i <= 4; ++i) {
        setCell(s.groundCrew, i, 1, 0);
        setCell(s.groundCrew, i, 2, 0);
    }
    for (int i = 1; i <= 5; ++i) {
        setCell(s.craftCrew, i, 1, 0);
        setCell(s.craftCrew, i, 2, 0);
    }
    for (std::size_t i = 1; i <= 6 && i < s.faceArmour.size(); ++i) s.faceArmour[i] = 0;
    s.designFileName = "";
    s.designValid = 1;
    s.techLevel = 15;
    s.autoRecalc = 1;
    s.designChanged = 0;
    s.designName = std::string(designNameWidth, ' ');
    // The starting values must come after the blanking above, which would wipe them. Row 5, for
    // example, ends with `p1` 12, `p2` 1 and the rest from row 0.
    setRow(s, 4, &Component::p1, 1);
    setRow(s, 5, &Component::p1, 12);
    setRow(s, 5, &Component::p2, 1);
    setRow(s, 6, &Component::p1, 24);
    setRow(s, 11, &Component::p2, 1);
    setRow(s, 12, &Component::p1, 1);
    setCell(s.groundCrew, 1, 1, 1);
    setCell(s.craftCrew, 1, 1, 1);
    setRow(s, 22, &Component::p1, 1);
    setRow(s, 32, &Component::p1, 1);
}

void clearCarriedFigures(DesignState& s) {
    s.totalKL = 0;
    s.totalTons = 0;
    s.totalMW = 0;
    s.totalCost = 0;
    s.controlValues.fill(0);
    setCell(s.groundCrew, 0, 0, 0);
    setCell(s.craftCrew, 0, 0, 0);
    // The reset keeps the environment items fitted; a file whose environment
    // section is short (an older or cut file) would keep those of the design
    // before it.
    clearFitted(s.environmentCatalogue);
    s.settling = Settling{};
}

}  // namespace pd
