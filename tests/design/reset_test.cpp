/*
 * Checks how a design state is created and how resetDesign turns a used one back into a blank
 * design. busyState first fills the fields with telling values, so that after the reset each check
 * shows whether a field was cleared, given a default or left alone. Two further tests fix the list
 * sizes of a new state and the order in which Component::field numbers its values.
 */
#include <gtest/gtest.h>

#include "design/reset.h"
#include "console/scripted_console.h"

namespace pd {
namespace {

// A state in which every field the reset may touch holds something.
DesignState busyState() {
    DesignState s = createEmptyState();
    s.designTable[0].name = fixedText("template", 20);
    s.designTable[0].p3 = 7;
    for (std::size_t i = 1; i < s.designTable.size(); ++i) {
        s.designTable[i].name = fixedText("row", 20);
        // Each value is different, such as 503 for field 3 of row 5, so a row that was not
        // replaced cannot match the template.
        for (int f = 0; f < Component::valueCount; ++f) *s.designTable[i].field(f) = float(i * 100 + f);
    }
    for (auto* cat : {&s.defenceCatalogue, &s.communicatorCatalogue, &s.sensorCatalogue, &s.customFeatureCatalogue,
                      &s.environmentCatalogue})
        for (Component& c : *cat) {
            c.p1 = 3;
            c.p2 = 4;
        }
    for (Weapon& w : s.weaponList) {
        w.number = 2;
        w.pen = 5;
    }
    for (auto& r : s.groundCrew) r.assign(r.size(), 9);
    for (auto& r : s.craftCrew) r.assign(r.size(), 9);
    s.faceArmour.assign(s.faceArmour.size(), 6);
    s.designFileName = "A:\\X.VHD";
    s.designValid = 0;
    s.techLevel = 3;
    s.autoRecalc = 0;
    s.designChanged = 1;
    s.totalKL = 55;
    return s;
}

TEST(ResetTest, BlankDesignWithDefaults) {
    ScriptedConsole sc;
    DesignState s = busyState();
    resetDesign(s, [](std::string_view text) { printText(text); });
    EXPECT_EQ(sc.rowTrimmed(1), "  Resetting arrays");
    EXPECT_EQ(cursorRow(), 2);

    // Rows 1 to 37 become copies of the template, its p3 of 7 included, and seven of them then get
    // defaults of their own, such as p1 12 and p2 1 in row 5.
    Component expected = s.designTable[0];
    for (int i = 1; i <= 37; ++i) {
        Component row = expected;
        if (i == 4) row.p1 = 1;
        if (i == 5) row.p1 = 12, row.p2 = 1;
        if (i == 6) row.p1 = 24;
        if (i == 11) row.p2 = 1;
        if (i == 12) row.p1 = 1;
        if (i == 22) row.p1 = 1;
        if (i == 32) row.p1 = 1;
        EXPECT_TRUE(s.designTable[i].sameValues(row)) << "row " << i;
    }
    EXPECT_EQ(s.designTable[0].p3, 7);  // the template itself is never written

    EXPECT_EQ(s.weaponList[0].number, 2);
    for (std::size_t i = 1; i < s.weaponList.size(); ++i) {
        EXPECT_EQ(s.weaponList[i].number, 0);
        // A weapon is taken off by setting its number to 0; pen keeps its 5, so the record is not
        // replaced as a whole.
        EXPECT_EQ(s.weaponList[i].pen, 5);
    }
    for (auto* cat : {&s.defenceCatalogue, &s.communicatorCatalogue, &s.sensorCatalogue, &s.customFeatureCatalogue}) {
        EXPECT_EQ((*cat)[0].p1, 3);
        for (std::size_t i = 1; i < cat->size(); ++i) {
            EXPECT_EQ((*cat)[i].p1, 0);
            EXPECT_EQ((*cat)[i].p2, 4);
        }
    }
    // Unlike the four catalogues above, this one keeps p1 in every entry.
    for (const Component& c : s.environmentCatalogue) EXPECT_EQ(c.p1, 3);

    // In these crew rows columns 1 and 2 are rewritten, with a 1 only in row 1, column 1. Column 3
    // keeps its old 9.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(s.groundCrew[i][1], i == 1 ? 1 : 0);
        EXPECT_EQ(s.groundCrew[i][2], 0);
        EXPECT_EQ(s.groundCrew[i][3], 9);
    }
    EXPECT_EQ(s.groundCrew[0][0], 9);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(s.craftCrew[i][1], i == 1 ? 1 : 0);
        EXPECT_EQ(s.craftCrew[i][2], 0);
    }
    EXPECT_EQ(s.faceArmour[0], 6);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(s.faceArmour[i], 0);

    EXPECT_EQ(s.designFileName, "");
    EXPECT_EQ(s.designValid, 1);
    EXPECT_EQ(s.techLevel, 15);
    EXPECT_EQ(s.autoRecalc, 1);
    EXPECT_EQ(s.designChanged, 0);
    EXPECT_EQ(s.designName, std::string(30, ' '));
    EXPECT_EQ(s.totalKL, 55);  // totals wait for the calculation
}

TEST(ResetTest, EmptyStateHasItsCapacities) {
    DesignState s = createEmptyState();
    // The sizes include element 0, so 38 rows are numbered 0 to 37, and 101 armour factors reach
    // index 100, the limit checked below.
    EXPECT_EQ(s.designTable.size(), 38u);
    EXPECT_EQ(s.weaponList.size(), 16u);
    EXPECT_EQ(s.communicatorCatalogue.size(), 34u);
    EXPECT_EQ(s.sensorCatalogue.size(), 78u);
    EXPECT_EQ(s.driveCatalogue.size(), 39u);
    EXPECT_EQ(s.powerPlantCatalogue.size(), 27u);
    EXPECT_EQ(s.panelCatalogue.size(), 8u);
    EXPECT_EQ(s.defenceCatalogue.size(), 11u);
    EXPECT_EQ(s.computerCatalogue.size(), 26u);
    EXPECT_EQ(s.armourFactors.size(), 101u);
    EXPECT_EQ(s.featureNames.size(), 38u);
    EXPECT_EQ(s.armourFactorLimit, 100);
    // A new state holds NULs in its texts, whereas the reset fills designName with blanks, so the
    // two do not compare equal.
    EXPECT_EQ(s.designName, std::string(30, '\0'));
    EXPECT_EQ(s.designTable[5].name, std::string(20, '\0'));
    EXPECT_EQ(s.weaponList[1].damage, std::string(5, '\0'));
}

TEST(ComponentTest, ElevenSinglesByIndex) {
    Component c;
    // Indexes 0 to 6 are p0 to p6, 7 is kl and 10, the last, is mw. An index outside that range
    // gives a null pointer, so a caller with an unchecked index must test the result before using
    // it.
    for (int i = 0; i < Component::valueCount; ++i) *c.field(i) = float(i + 1);
    EXPECT_EQ(c.p0, 1);
    EXPECT_EQ(c.p6, 7);
    EXPECT_EQ(c.kl, 8);
    EXPECT_EQ(c.mw, 11);
    EXPECT_EQ(c.field(-1), nullptr);
    EXPECT_EQ(c.field(11), nullptr);
}

}  // namespace
}  // namespace pd
