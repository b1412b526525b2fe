/*
 * Checks that the sample design state has the table sizes of an empty state, the settings of a
 * blank design, and catalogue rows varied enough to reach the different cases of a design. Most
 * tests read sample(), the state as sampleState() builds it, while the last reads data(), parsed
 * straight from the JSON file. Both are built once, on first use, and shared as const references,
 * so no test can change them for another. Many loops start at 1 because row 0 is a blank or
 * special row, and sizes are asserted before fixed indexes are used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <set>

#include "handover/handover.h"
#include "handover/sample_state.h"
#include "console/console.h"

namespace pd {
namespace {

// The digit 0 and the letters I, O and U are left out, so a code holding one of them fails.
constexpr std::string_view levelCodes = "123456789ABCDEFGHJKLMNPQRSTVWXYZ";

// Fixed-width texts are filled up with spaces or NULs, so a text of nothing else counts as blank,
// as does an empty one.
bool named(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c != ' ' && c != '\0'; });
}

bool isLevelCode(const std::string& code) { return code.size() == 1 && levelCodes.find(code[0]) != std::string_view::npos; }

// The sample state with the reset applied (what the stand-in hands over).
const DesignState& sample() {
    static const DesignState s = sampleState();
    return s;
}

// The data file as it is, before the reset.
const DesignState& data() {
    // The lambda runs on the first call only. Binary mode keeps the bytes of the file as they are.
    // If the file cannot be opened, the text stays empty and the parser is left to refuse it, so a
    // wrong PD_SOURCE_DIR shows up as a parsing error.
    static const DesignState s = [] {
        std::ifstream in(std::string(PD_SOURCE_DIR) + "/data/sample_state.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return stateFromJson(text.str(), "sample_state.json");
    }();
    return s;
}

TEST(SampleState, HasTheCapacitiesOfTheDesignState) {
    const DesignState& s = sample();
    const DesignState e = createEmptyState();
    EXPECT_EQ(s.designTable.size(), e.designTable.size());
    EXPECT_EQ(s.configurationTable.size(), e.configurationTable.size());
    EXPECT_EQ(s.techBandTable.size(), e.techBandTable.size());
    EXPECT_EQ(s.powerPlantCatalogue.size(), e.powerPlantCatalogue.size());
    EXPECT_EQ(s.driveCatalogue.size(), e.driveCatalogue.size());
    EXPECT_EQ(s.sensorCatalogue.size(), e.sensorCatalogue.size());
    EXPECT_EQ(s.communicatorCatalogue.size(), e.communicatorCatalogue.size());
    EXPECT_EQ(s.weaponList.size(), e.weaponList.size());
    EXPECT_EQ(s.environmentCatalogue.size(), e.environmentCatalogue.size());
    EXPECT_EQ(s.computerCatalogue.size(), e.computerCatalogue.size());
    EXPECT_EQ(s.panelCatalogue.size(), e.panelCatalogue.size());
    EXPECT_EQ(s.defenceCatalogue.size(), e.defenceCatalogue.size());
    EXPECT_EQ(s.ammunitionCatalogue.size(), e.ammunitionCatalogue.size());
    EXPECT_EQ(s.customFeatureCatalogue.size(), e.customFeatureCatalogue.size());
    EXPECT_EQ(s.stationCatalogue.size(), e.stationCatalogue.size());
    // The factors are indexed from 0 up to the limit itself, so a limit of 100 needs 101 entries.
    EXPECT_EQ(s.armourFactors.size(), static_cast<std::size_t>(s.armourFactorLimit) + 1);
    EXPECT_EQ(s.armourFactorLimit, 100);
    EXPECT_EQ(s.lineBuffer.size(), 16u);
    EXPECT_EQ(s.featureNames.size(), s.designTable.size());
    // The first entry spells out the tuple type so that the bare braces after it can convert to
    // it. Rows and columns are used from 1, which makes each size one more than the highest index:
    // stabilizerTable, 6 by 5, is read further down at rows 1 to 5 and columns 1 to 4.
    for (auto [table, rows, columns] : {std::tuple{&s.groundCrew, 5u, 4u}, {&s.laserGuideTable, 6u, 3u},
                                        {&s.stabilizerTable, 6u, 5u}, {&s.craftCrew, 6u, 3u}}) {
        ASSERT_EQ(table->size(), rows);
        for (const auto& row : *table) EXPECT_EQ(row.size(), columns);
    }
    for (auto [grid, rows] : {std::pair{&s.extraNameGridA, 16u}, {&s.extraNameGridB, 8u}}) {
        ASSERT_EQ(grid->size(), rows);
        // Row 0 is left unchecked, but within a row the columns count from 0 and all three must
        // hold a text.
        for (std::size_t i = 1; i < grid->size(); ++i) {
            ASSERT_EQ((*grid)[i].size(), 3u);
            for (const auto& t : (*grid)[i]) EXPECT_TRUE(named(t)) << "row " << i;
        }
    }
    EXPECT_EQ(s.faceArmour.size(), 7u);
    EXPECT_EQ(s.sensorScans.size(), 6u);
}

TEST(SampleState, IsABlankDesignHandedOverByTheSuite) {
    const DesignState& s = sample();
    EXPECT_NE(s.suiteVersion, 0);
    EXPECT_EQ(s.designFileName, "");
    EXPECT_EQ(s.designName, std::string(30, ' '));
    EXPECT_EQ(s.techLevel, 15);
    EXPECT_EQ(s.designValid, 1);
    EXPECT_EQ(s.autoRecalc, 1);
    EXPECT_EQ(s.designChanged, 0);
    EXPECT_EQ(s.row(5).p1, 12);
    EXPECT_EQ(s.row(22).p1, 1);
    EXPECT_EQ(s.groundCrew[1][1], 1);
    // The blank template row has blank texts, so cleared rows print as blanks.
    EXPECT_EQ(s.designTable[0].name, std::string(20, ' '));
    for (std::size_t i = 1; i < s.designTable.size(); ++i) EXPECT_EQ(s.designTable[i].name, s.designTable[0].name);
    for (std::size_t i = 1; i < s.weaponList.size(); ++i) EXPECT_EQ(s.weaponList[i].number, 0);
}

TEST(SampleState, BuildingItLeavesTheScreenAlone) {
    resetConsole(nullptr);
    // The cursor is moved and a text printed first, so that a build that cleared the screen or
    // sent the cursor home would show.
    locate(7, 3);
    printText("keep me", Ending::None);
    // This has to be a copy; a reference to the live console would be compared with itself.
    const Console before = console();
    // Calls sampleState() itself, since sample() may have been built by an earlier test and would
    // then do nothing here.
    DesignState s = sampleState();
    EXPECT_EQ(console().cells, before.cells);
    EXPECT_EQ(console().row, before.row);
    EXPECT_EQ(console().column, before.column);
    EXPECT_EQ(s.techLevel, 15);
}

TEST(SampleState, DrivesCoverEveryRange) {
    const auto& drives = sample().driveCatalogue;
    for (int d = 1; d < static_cast<int>(drives.size()); ++d) {
        const Component& e = drives[d];
        SCOPED_TRACE("drive type " + std::to_string(d) + " " + e.name);
        EXPECT_TRUE(named(e.name));
        EXPECT_TRUE(isLevelCode(e.code));
        if (d >= 5 && d <= 16) {  // figures per MW of power output
            EXPECT_GT(e.kl, 0);
            EXPECT_GT(e.tons, 0);
            EXPECT_GT(e.cost, 0);
        }
        if (d >= 17) {  // per drive unit, with lift and fuel
            EXPECT_GT(e.kl, 0);
            EXPECT_GT(e.tons, 0);
            EXPECT_GT(e.cost, 0);
            EXPECT_GT(e.p2, 0);
            EXPECT_GE(e.p4, 1);
            EXPECT_LE(e.p4, 4);
        }
    }
    // The loops below index up to 38, so another size has to stop the test here.
    ASSERT_EQ(drives.size(), 39u);
    // p4 is the fuel kind, held as a float and cast to serve as a set member. The drives from 17
    // to 33 must use all four kinds between them, while the five from 34 to 38 need only two
    // different ones.
    std::set<int> liftFuels, rotorFuels;
    for (int d = 17; d <= 33; ++d) liftFuels.insert(static_cast<int>(drives[d].p4));
    for (int d = 34; d <= 38; ++d) rotorFuels.insert(static_cast<int>(drives[d].p4));
    EXPECT_EQ(liftFuels, (std::set<int>{1, 2, 3, 4}));
    EXPECT_GE(rotorFuels.size(), 2u);
}

TEST(SampleState, PowerPlantsBurnEveryFuelKind) {
    const auto& plants = sample().powerPlantCatalogue;
    ASSERT_EQ(plants.size(), 27u);
    std::set<int> kinds;
    for (std::size_t t = 1; t < plants.size(); ++t) {
        const Component& e = plants[t];
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(named(e.name));
        EXPECT_GT(e.p1, 0);
        EXPECT_GT(e.cost, 0);
        kinds.insert(static_cast<int>(e.p3));
        // Fuel kind 4 is the battery, the one kind whose consumption p2 must be zero.
        if (e.p3 == 4) EXPECT_EQ(e.p2, 0) << "a battery burns no fuel";
        else EXPECT_GT(e.p2, 0);
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4}));
    // Types 1 to 5 have the size rules of their own.
    for (int t = 1; t <= 5; ++t) EXPECT_NE(plants[t].p3, 4) << "type " << t;
    EXPECT_NE(plants[12].p3, 4) << "the blank design's plant needs fuel for its 24 hours";
}

TEST(SampleState, TechBandsAndConfigurationsSelectByTheirRows) {
    const DesignState& s = sample();
    EXPECT_EQ(s.techBandTable[0].p1, 0);
    // p1 is the tech level at which a band begins. The strict rise from 0 in row 0 leaves no two
    // bands starting at the same level.
    for (std::size_t b = 1; b < s.techBandTable.size(); ++b) {
        EXPECT_GT(s.techBandTable[b].p1, s.techBandTable[b - 1].p1) << "band " << b;
        EXPECT_GT(s.techBandTable[b].tons, 0);
        EXPECT_GT(s.techBandTable[b].cost, 0);
        // The cast is needed because std::isalpha is undefined for negative values, which a plain
        // char can hold.
        EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(s.techBandTable[b].code[0])));
    }
    EXPECT_GT(s.techBandTable[1].p1, 1) << "a tech level below every band exists";
    // Here row 0 is a real configuration with the code "0", so the loop starts there.
    for (std::size_t q = 0; q < s.configurationTable.size(); ++q) {
        const Component& c = s.configurationTable[q];
        EXPECT_EQ(c.code, std::to_string(q));
        EXPECT_TRUE(named(c.name));
        for (float f : {c.p1, c.p2, c.p3, c.tons, c.cost}) EXPECT_GT(f, 0) << c.name;
    }
}

TEST(SampleState, ArmourFactorsRiseFromOne) {
    const auto& a = sample().armourFactors;
    EXPECT_EQ(a[0], 1);
    for (std::size_t i = 1; i < a.size(); ++i) EXPECT_GT(a[i], a[i - 1]) << i;
}

TEST(SampleState, SensorsReachEveryScanLevel) {
    const DesignState& s = sample();
    ASSERT_EQ(s.scanLevelNames.size(), 6u);
    std::set<char> initials;
    // at(0) throws on an empty name, which fails the test instead of reading a character that is
    // not there.
    for (const auto& n : s.scanLevelNames) initials.insert(n.at(0));
    EXPECT_EQ(initials.size(), 6u) << "the profile shows a level by its first letter";

    // Indexed by field number, so best[2] belongs to p2, and places 0, 1 and 5 stay unused. p5 is
    // not a level from 0 to 5 but a figure added up over all sensors, hence the separate sum.
    float best[7] = {};
    float pesSum = 0;
    for (std::size_t i = 1; i < s.sensorCatalogue.size(); ++i) {
        const Component& e = s.sensorCatalogue[i];
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(named(e.name));
        EXPECT_GT(e.cost, 0);
        for (int k : {2, 3, 4, 6}) {
            float level = *e.field(k);
            EXPECT_GE(level, 0);
            EXPECT_LE(level, 5);
            best[k] = std::max(best[k], level);
        }
        pesSum += e.p5;
    }
    // Level 5 is the last index of the six scan level names, so each of these fields needs at
    // least one sensor that reaches the top.
    for (int k : {2, 3, 4, 6}) EXPECT_EQ(best[k], 5) << "p" << k;
    EXPECT_GE(pesSum, 24) << "enough emission sensors for the top level";
}

TEST(SampleState, CommunicatorsDefencesAmmunitionAndStationsAreFilled) {
    const DesignState& s = sample();
    for (const auto* catalogue : {&s.communicatorCatalogue, &s.defenceCatalogue, &s.ammunitionCatalogue, &s.stationCatalogue})
        for (std::size_t i = 1; i < catalogue->size(); ++i) {
            SCOPED_TRACE((*catalogue)[i].name);
            EXPECT_TRUE(named((*catalogue)[i].name));
            EXPECT_GT((*catalogue)[i].cost, 0);
            EXPECT_GT((*catalogue)[i].tons, 0);
        }
    // Volume is asked of the stations alone; the other three catalogues are held only to a cost
    // and a weight.
    for (std::size_t i = 1; i < s.stationCatalogue.size(); ++i) EXPECT_GT(s.stationCatalogue[i].kl, 0);
}

TEST(SampleState, ComputersAreModelsWithRatings) {
    const auto& computers = sample().computerCatalogue;
    ASSERT_EQ(computers.size(), 26u);
    // Row 0 is the choice of having no computer, and its name is compared at the fixed width of
    // 20.
    EXPECT_EQ(computers[0].name, fixedText("No computer", 20));
    EXPECT_EQ(computers[0].p1, 1);
    bool twoDigits = false;
    for (std::size_t i = 1; i < computers.size(); ++i) {
        const std::string& n = computers[i].name;
        SCOPED_TRACE(n);
        EXPECT_NE(computers[i].p1, 0);
        auto at = n.find("Model ");
        ASSERT_NE(at, std::string::npos);
        // "Model " is six characters long, so at + 6 is where the number starts. A name that ended
        // there would have no digit to look at.
        ASSERT_LT(at + 6, n.size());
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(n[at + 6])));
        // compare stops at the end of the name, so "Model 1" at the very end is simply unequal to
        // "10".
        if (n.compare(at + 6, 2, "10") == 0) twoDigits = true;
        EXPECT_GT(computers[i].cost, 0);
    }
    EXPECT_TRUE(twoDigits) << "a model number of two digits";
}

TEST(SampleState, PanelsEnvironmentAndWeaponOptions) {
    const DesignState& s = sample();
    for (std::size_t i = 1; i < s.panelCatalogue.size(); ++i) EXPECT_GT(s.panelCatalogue[i].p3, 0) << i;
    // An environment row with p2 of 0 counts per item and any other per accommodation; the
    // catalogue must hold both sorts.
    bool perItem = false, perAccommodation = false;
    for (std::size_t i = 1; i < s.environmentCatalogue.size(); ++i) {
        EXPECT_TRUE(named(s.environmentCatalogue[i].name));
        (s.environmentCatalogue[i].p2 == 0 ? perItem : perAccommodation) = true;
    }
    EXPECT_TRUE(perItem);
    EXPECT_TRUE(perAccommodation);
    for (std::size_t i = 1; i < s.laserGuideTable.size(); ++i) {
        EXPECT_GT(s.laserGuideTable[i][1], 0);
        EXPECT_GT(s.laserGuideTable[i][2], 0);
    }
    for (std::size_t i = 1; i < s.stabilizerTable.size(); ++i)
        for (int c = 1; c <= 4; ++c) EXPECT_GT(s.stabilizerTable[i][c], 0) << i << "," << c;
    // The weapons the main program offers use each kind of option, and one is
    // mounted outside (no volume).
    std::set<int> slots;
    bool external = false;
    for (std::size_t i = 1; i < s.weaponList.size(); ++i) {
        const Weapon& w = s.weaponList[i];
        // The list has room for more weapons than are offered, and a blank row with its zero
        // volume would wrongly count as mounted outside.
        if (!named(w.name)) continue;
        for (int k = 1; k <= 3; ++k)
            if (w.option[k] > 0) slots.insert(k);
        if (w.kl == 0) external = true;
    }
    EXPECT_EQ(slots, (std::set<int>{1, 2, 3}));
    EXPECT_TRUE(external);
}

TEST(SampleState, EveryNameTableIsFilled) {
    const DesignState& s = sample();
    // Both ends are included, and a table too short for the range counts as not filled, so nothing
    // is read past its end.
    auto filled = [](const std::vector<std::string>& names, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i <= to; ++i)
            if (i >= names.size() || !named(names[i])) return false;
        return true;
    };
    EXPECT_TRUE(filled(s.craftKindNames, 1, 3));
    EXPECT_TRUE(filled(s.groundCrewNames, 1, 4));
    EXPECT_TRUE(filled(s.craftCrewNames, 1, 5));
    EXPECT_TRUE(filled(s.faceNames, 1, 6));
    EXPECT_TRUE(filled(s.exclusionNames, 1, 4));
    EXPECT_TRUE(filled(s.featureNames, 1, 37));
    EXPECT_TRUE(filled(s.extraNames, 1, 3));
    // Scan levels count from 0, unlike the other names here, whose entry 0 is not looked at.
    EXPECT_TRUE(filled(s.scanLevelNames, 0, 5));
}

TEST(SampleState, CarriesKeysOfTheMainProgramAndCp437Texts) {
    // Reads the file's own state, so what is checked here comes from the data and not from the
    // reset.
    const DesignState& s = data();
    EXPECT_FALSE(s.unknown.empty());
    EXPECT_FALSE(s.powerPlantCatalogue[12].unknown.empty());
    EXPECT_FALSE(s.weaponList[1].unknown.empty());
    bool highByte = false;
    // CP437 keeps its characters beyond ASCII in the bytes from 0x80 up, é being 0x82. Where char
    // is signed these are negative, so without the cast the comparison would never hold.
    for (const auto& c : s.customFeatureCatalogue)
        for (char ch : c.name) highByte |= static_cast<unsigned char>(ch) >= 0x80;
    EXPECT_TRUE(highByte);
}

}  // namespace
}  // namespace pd
