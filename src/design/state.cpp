/*
 * Builds the empty design state and gives checked access to its rows and cells. Numbered access to
 * a component goes through one table of member pointers, which field reads and sameValues walks by
 * way of field. The lookups by a single turn it into a row index first, so callers can pass design
 * values as they are.
 */
#include "design/state.h"

#include <algorithm>
#include <limits>

#include "format/whole.h"

#include <cmath>

namespace pd {

// At width 5, "AB" gains three blanks and "ABCDEFG" becomes "ABCDE".
std::string fixedText(std::string_view text, std::size_t width) {
    std::string result(text.substr(0, width));
    result.resize(width, ' ');
    return result;
}

namespace {
// The position here is the index callers use: 0 is `p0`, 7 is `kl`, 10 is `mw`. Reordering changes
// what each index means, and a list shorter than `valueCount` would leave null member pointers at
// its end.
constexpr float Component::*componentFields[Component::valueCount] = {
    &Component::p0, &Component::p1, &Component::p2, &Component::p3, &Component::p4, &Component::p5,
    &Component::p6, &Component::kl, &Component::tons, &Component::cost, &Component::mw};
}  // namespace

float* Component::field(int index) {
    if (index < 0 || index >= valueCount) return nullptr;
    return &(this->*componentFields[index]);
}

const float* Component::field(int index) const {
    if (index < 0 || index >= valueCount) return nullptr;
    return &(this->*componentFields[index]);
}

// Compares the singles exactly, so a row holding NaN differs even from itself. The unknown keys
// are not compared.
bool Component::sameValues(const Component& other) const {
    if (name != other.name || code != other.code) return false;
    for (int i = 0; i < valueCount; ++i)
        if (*field(i) != *other.field(i)) return false;
    return true;
}

DesignState createEmptyState() {
    DesignState s;
    s.armourFactorLimit = capacity::armourFactorLimit;
    s.lineBuffer.assign(16, "");
    // One more than the capacity, because row 0 exists besides the items: 37 items need 38 rows,
    // numbered 0 to 37.
    s.designTable.resize(capacity::designTable + 1);
    s.configurationTable.resize(capacity::configurations + 1);
    s.techBandTable.resize(capacity::techBands + 1);
    s.powerPlantCatalogue.resize(capacity::powerPlants + 1);
    s.driveCatalogue.resize(capacity::drives + 1);
    s.sensorCatalogue.resize(capacity::sensors + 1);
    s.communicatorCatalogue.resize(capacity::communicators + 1);
    s.weaponList.resize(capacity::weaponList + 1);
    s.environmentCatalogue.resize(capacity::environment + 1);
    s.computerCatalogue.resize(capacity::computers + 1);
    s.panelCatalogue.resize(capacity::panels + 1);
    s.defenceCatalogue.resize(capacity::defences + 1);
    s.ammunitionCatalogue.resize(capacity::ammunition + 1);
    s.customFeatureCatalogue.resize(capacity::customFeatures + 1);
    s.stationCatalogue.resize(capacity::stations + 1);
    s.armourFactors.assign(capacity::armourFactorLimit + 1, 0.0f);
    s.extraNames.assign(4, "");
    s.groundCrew.assign(5, std::vector<float>(4, 0.0f));
    s.groundCrewNames.assign(5, "");
    s.extraNameGridA.assign(16, std::vector<std::string>(3));
    s.extraNameGridB.assign(8, std::vector<std::string>(3));
    s.laserGuideTable.assign(6, std::vector<float>(3, 0.0f));
    s.stabilizerTable.assign(6, std::vector<float>(5, 0.0f));
    s.featureNames.assign(capacity::featureNames + 1, "");
    s.craftKindNames.assign(4, "");
    s.exclusionNames.assign(7, "");
    s.craftCrew.assign(6, std::vector<float>(3, 0.0f));
    s.craftCrewNames.assign(6, "");
    s.faceArmour.assign(7, 0.0f);
    s.faceNames.assign(7, "");
    s.sensorScans.assign(6, 0.0f);
    s.scanLevelNames.assign(6, "");
    return s;
}

int rowIndex(float value, std::size_t rows) {
    return static_cast<int>(indexWithin(static_cast<double>(value), rows));
}

// The reference points into the catalogue, so it must not be kept across a resize.
const Component& catalogueRow(const std::vector<Component>& catalogue, float index) {
    return elementAt(catalogue, static_cast<double>(index));
}

float tableCell(const Table& table, float rowIndexValue, int column) {
    // Answered first, as an empty table has no row to index.
    if (table.empty()) return 0;
    const auto& r = table[rowIndex(rowIndexValue, table.size())];
    if (column < 0 || column >= static_cast<int>(r.size())) return 0;
    return r[column];
}

}  // namespace pd
