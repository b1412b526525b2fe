// A small hand-made design state for the profile's section writers, and a
// way to run one section onto a list of lines.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "profile/profile_lines.h"
#include "profile/profile_sections.h"
#include "design/state.h"

namespace pd::test {

// The name is padded to componentNameWidth, so text composed after it starts at the same column
// for short and long names. What p1 means depends on the table: a type code in a design row such
// as the drive, a count in an item catalogue, where 0 keeps the item out of the list.
inline Component named(const std::string& name, float p1 = 0) {
    Component c;
    c.name = fixedText(name, componentNameWidth);
    c.p1 = p1;
    return c;
}

// A ground vehicle of 40 displacement with names in every table the profile reads.
inline DesignState profileState() {
    DesignState s = createEmptyState();
    // Clears whatever createEmptyState put into the design table, so the rows filled below are the
    // only ones with content.
    for (std::size_t i = 0; i < s.designTable.size(); ++i) s.designTable[i] = Component{};
    s.craftKindNames = {"", "Ground Vehicle", "Aircraft", "Helicopter"};
    s.groundCrewNames = {"", "Driver", "Gunner", "Commander", "Loader"};
    s.craftCrewNames = {"", "Pilot", "Copilot", "Gunner", "Navigator", "Engineer"};
    s.faceNames = {"", "Front", "Rear", "Left", "Right", "Top", "Turret"};
    s.scanLevelNames = {"Nil", "Basic", "Good", "Fine", "Superior", "Xtreme"};
    s.exclusionNames = {"", "Weapons", "Sensors", "Comms", "Lights", "", ""};
    s.designName = fixedText("Test Tank", designNameWidth);
    s.techLevel = 12;
    s.suiteVersion = 3;
    // Matches the displacement of 40 at 13.5 Kl each; with totalKL at 400 it leaves 140 Kl of
    // cargo.
    s.hullCapacity = 540;
    s.powerOutput = 12;
    s.totalKL = 400;
    s.totalTons = 30;
    s.totalCost = 123456;
    s.designValid = 1;

    s.row(1).p1 = 40;
    s.row(2) = named("Box", 1);
    s.row(3).p1 = 6;
    s.row(3).code = "C";
    s.row(4).p1 = 1;
    s.row(5).p1 = 1;
    s.row(5).p2 = 4;
    s.row(6).p1 = 24;
    s.row(6).tons = 2;
    s.row(6).kl = 3;
    s.row(6).cost = 50;
    s.row(7) = named("Tracks", 6);
    s.row(7).p3 = 80;
    s.row(7).kl = 20;
    s.row(11).p1 = 1;
    s.row(11).p2 = 1;
    s.row(12).p1 = 1;
    s.row(12).p2 = 2;
    s.row(22).p1 = 1;

    s.powerPlantCatalogue[1] = named("Diesel Engine");
    s.powerPlantCatalogue[1].p3 = 1;
    s.driveCatalogue[6] = named("Tracks");
    s.computerCatalogue[1] = named("Model 1");
    s.panelCatalogue[1] = named("Electronic");
    s.stationCatalogue[1] = named("Seat");
    s.stationCatalogue[2] = named("Bunk");
    // Entry [0][0] is the total the crew line shows, and [n][2] the count for position n of the
    // name table.
    s.groundCrew[0][0] = 1;
    s.groundCrew[1][2] = 1;
    s.craftCrew[0][0] = 2;
    s.craftCrew[1][2] = 1;
    s.craftCrew[5][2] = 1;
    // The values index scanLevelNames, whose first letters are printed; entry 0 does not appear in
    // the sensor line.
    s.sensorScans = {0, 1, 2, 0, 0, 5};
    return s;
}

using Section = void (*)(ProfileContext&);

// The lines one section writes; every line must be ended.
inline std::vector<std::string> sectionLines(const DesignState& s, Section section) {
    CollectedLines lines;
    ProfileLines out(lines);
    ProfileContext p(s, out);
    p.hits = hitFigures(s);
    section(p);
    out.finish();
    // EXPECT and not ASSERT, because a fatal check returns without a value and would not compile
    // in this function.
    EXPECT_EQ(lines.rest, "") << "a line was left unended";
    return lines.lines;
}

// The 16-character label field.
inline std::string label(const std::string& text) { return fixedText(text, 16); }
inline const std::string indent(16, ' ');

}  // namespace pd::test
