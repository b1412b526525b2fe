// The design state: the block handed over between the main program and this
// program. The console library's shared values come first, then the design
// values: scalars, the design table, the catalogues, the weapon list, crew,
// armour and name tables. Every array is sized by the data it holds; the
// capacities below only build the empty state.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "console/console_values.h"

namespace pd {

// Values a record or the block carried that this program does not know:
// key -> the value's JSON text. They travel back unchanged.
using UnknownKeys = std::map<std::string, std::string>;

// A fixed text of `width` characters: cut or padded with blanks.
std::string fixedText(std::string_view text, std::size_t width);
// A fixed text never assigned: `width` characters of code 0.
inline std::string unsetText(std::size_t width) { return std::string(width, '\0'); }

constexpr std::size_t componentNameWidth = 20;
constexpr std::size_t weaponNameWidth = 25;
constexpr std::size_t designNameWidth = 30;

// One row of the design table or of a catalogue. The eleven singles p0 .. p6,
// kl, tons, cost, mw also answer to the indexes 0 .. 10 (`at`).
struct Component {
    std::string name = unsetText(componentNameWidth);
    std::string code = unsetText(1);
    float p0 = 0, p1 = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0, p6 = 0;
    float kl = 0, tons = 0, cost = 0, mw = 0;
    UnknownKeys unknown;

    static constexpr int valueCount = 11;
    // Index 0 .. 10; an index outside that range gives nullptr.
    float* field(int index);
    const float* field(int index) const;
    bool sameValues(const Component& other) const;
};

struct Weapon {
    std::string name = unsetText(weaponNameWidth);
    float number = 0;
    float kl = 0, tons = 0, cost = 0, mw = 0;
    float pen = 0, att = 0;
    std::string damage = unsetText(5);
    std::string maxRange = unsetText(4);
    std::string rateOfFire = unsetText(4);
    std::string signature = unsetText(1);
    float maxTargets = 0;
    float danger = 0;
    float extra = 0;
    std::array<float, 6> option{};
    UnknownKeys unknown;
};

using Table = std::vector<std::vector<float>>;
using NameGrid = std::vector<std::vector<std::string>>;

// Capacities of the empty state.
namespace capacity {
constexpr int designTable = 37;
constexpr int featureNames = 37;
constexpr int weaponList = 15;
constexpr int communicators = 33;
constexpr int sensors = 77;
constexpr int drives = 38;
constexpr int powerPlants = 26;
constexpr int panels = 7;
constexpr int defences = 10;
constexpr int computers = 25;
constexpr int armourFactorLimit = 100;
constexpr int configurations = 7;
constexpr int techBands = 8;
constexpr int environment = 8;
constexpr int ammunition = 8;
constexpr int customFeatures = 10;
constexpr int stations = 7;
}  // namespace capacity

// How the last calculation ended: the rounds it ran and, for a design whose
// figures never settle (they go round between states), the figures that
// keep changing. Not part of the design file or the hand-over block.
struct Settling {
    int rounds = 0;
    std::vector<std::string> alternating;
    bool settled() const { return alternating.empty(); }
};

// The console library's shared values (the base) come first in the block,
// then the design's own values.
struct DesignState : ConsoleValues {
    // Scalars of the design.
    float suiteVersion = 0;
    std::string lastKey;
    float armourFactorLimit = 0;
    std::string designFileName;
    float hullCapacity = 0;
    float liftTons = 0;
    float powerOutput = 0;
    std::string designName = unsetText(designNameWidth);
    float totalKL = 0, totalTons = 0, totalMW = 0, totalCost = 0;
    std::array<float, 9> controlValues{};
    int16_t techLevel = 0;
    int16_t designValid = 0;
    int16_t autoRecalc = 0;
    std::string qhRootDirectory;

    // Record arrays, row 0 included.
    std::vector<Component> designTable;
    std::vector<Component> configurationTable;
    std::vector<Component> techBandTable;
    std::vector<Component> powerPlantCatalogue;
    std::vector<Component> driveCatalogue;
    std::vector<Component> sensorCatalogue;
    std::vector<Component> communicatorCatalogue;
    std::vector<Weapon> weaponList;
    std::vector<Component> environmentCatalogue;
    std::vector<Component> computerCatalogue;
    std::vector<Component> panelCatalogue;
    std::vector<Component> defenceCatalogue;
    std::vector<Component> ammunitionCatalogue;
    std::vector<Component> customFeatureCatalogue;
    std::vector<Component> stationCatalogue;

    // Numeric and text tables.
    std::vector<float> armourFactors;
    std::vector<std::string> extraNames;
    Table groundCrew;                 // 0..4 x 0..3
    std::vector<std::string> groundCrewNames;
    NameGrid extraNameGridA;          // 0..15 x 0..2
    NameGrid extraNameGridB;          // 0..7 x 0..2
    Table laserGuideTable;            // 0..5 x 0..2
    Table stabilizerTable;            // 0..5 x 0..4
    std::vector<std::string> featureNames;
    std::vector<std::string> craftKindNames;
    std::vector<std::string> exclusionNames;
    Table craftCrew;                  // 0..5 x 0..2
    std::vector<std::string> craftCrewNames;
    std::vector<float> faceArmour;    // 0..6
    std::vector<std::string> faceNames;
    std::vector<float> sensorScans;   // 0..5
    std::vector<std::string> scanLevelNames;

    // Keys of the hand-over block that this program does not know.
    UnknownKeys unknown;

    // How the last calculation of this design ended.
    Settling settling;

    // Row `i` of the design table (the rows 1..37 are the design items).
    Component& row(int i) { return designTable.at(i); }
    const Component& row(int i) const { return designTable.at(i); }
};

// The empty state: every array at its capacity, numbers 0, variable texts
// empty, fixed texts of code 0, `armourFactorLimit` 100.
DesignState createEmptyState();

// Row `index` of a catalogue, or row 0 (the blank entry) when the index is
// not a row of it. Indexes from singles are rounded to nearest, ties to even.
int rowIndex(float value, std::size_t rows);
const Component& catalogueRow(const std::vector<Component>& catalogue, float index);
// A cell of a table, 0 when outside it.
float tableCell(const Table& table, float rowIndexValue, int column);

}  // namespace pd
