// Small design states for the calculation tests: a base state with neutral
// factor tables and a few catalogue rows, fully fitted ground craft, aircraft
// and helicopter designs, and a progress sink that records what it is told.
#pragma once

#include <cmath>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculate.h"
#include "calc/sections.h"
#include "design/state.h"

namespace pd::calctest {

// Records start, every progress line and finish, in order.
struct RecordingProgress : CalcProgress {
    std::vector<std::string> events;
    void start(DesignState&) override { events.emplace_back("<start>"); }
    void line(std::string_view text) override { events.emplace_back(text); }
    void finish() override { events.emplace_back("<finish>"); }
};

inline Component entry(std::string_view name, float kl, float tons, float cost, float mw) {
    Component c;
    c.name = fixedText(name, componentNameWidth);
    c.code.assign(1, ' ');
    c.kl = kl;
    c.tons = tons;
    c.cost = cost;
    c.mw = mw;
    return c;
}

// The empty state with neutral factors: every configuration, armour and tech
// band factor 1, so that the hull figures are the plain displacement figures.
// Tech level 12; tech band rows 1 to 8 start at levels 2, 4, .. 16 with the
// letters "A" to "H". Row 0 of the computer catalogue ("No computer") and of
// the panel catalogue have a rating and a coverage of 1. The design rows hold
// the defaults of a blank ground-craft design.
inline DesignState calcBaseState() {
    DesignState s = createEmptyState();
    s.suiteVersion = 1;
    s.techLevel = 12;
    s.autoRecalc = 1;
    s.designValid = 1;
    for (auto& row : s.configurationTable) {
        row.p1 = row.p2 = row.p3 = 1.0f;
        row.tons = row.cost = 1.0f;
    }
    for (float& f : s.armourFactors) f = 1.0f;
    s.techBandTable[0].tons = s.techBandTable[0].cost = 1.0f;
    s.techBandTable[0].code.assign(1, '-');
    for (int i = 1; i <= 8; ++i) {
        Component& band = s.techBandTable[static_cast<std::size_t>(i)];
        band.p1 = static_cast<float>(2 * i);
        band.tons = band.cost = 1.0f;
        band.code = std::string(1, static_cast<char>('A' + i - 1));
    }
    s.computerCatalogue[0] = entry("No computer", 0, 0, 0, 0);
    s.computerCatalogue[0].p1 = 1.0f;
    s.panelCatalogue[0] = entry("No panels", 0, 0, 0, 0);
    s.panelCatalogue[0].p3 = 1.0f;
    s.row(2).code.assign(1, '1');
    s.row(2).p1 = 1.0f;
    s.row(4).p1 = 1.0f;
    s.row(6).p1 = 24.0f;
    s.row(11).p2 = 1.0f;
    s.row(22).p1 = 1.0f;
    s.row(32).p1 = 1.0f;
    return s;
}

// Catalogue rows of a fully fitted design; the figures are made up but of
// the usual size.
inline void fillCatalogues(DesignState& s) {
    s.configurationTable[1] = entry("Standard", 0, 1.0f, 1.0f, 0);
    s.configurationTable[1].p1 = 1.0f;
    s.configurationTable[1].p2 = 1.1f;
    s.configurationTable[1].p3 = 1.25f;
    s.configurationTable[2] = entry("Streamlined", 0, 0.9f, 1.2f, 0);
    s.configurationTable[2].p1 = 1.0f;
    s.configurationTable[2].p2 = 1.2f;
    s.configurationTable[2].p3 = 1.5f;
    for (std::size_t i = 0; i < s.armourFactors.size(); ++i)
        s.armourFactors[i] = 1.0f + 0.02f * static_cast<float>(i);
    const float bandTons[9] = {1.0f, 2.0f, 1.8f, 1.6f, 1.4f, 1.2f, 1.0f, 0.9f, 0.8f};
    const float bandCost[9] = {1.0f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 1.0f, 1.2f, 1.5f};
    for (int i = 0; i <= 8; ++i) {
        s.techBandTable[static_cast<std::size_t>(i)].tons = bandTons[i];
        s.techBandTable[static_cast<std::size_t>(i)].cost = bandCost[i];
    }

    Component& diesel = s.powerPlantCatalogue[1] = entry("Diesel", 0, 1.2f, 4000.0f, 0);
    diesel.p1 = 2.0f;
    diesel.p2 = 0.01f;
    diesel.p3 = 1.0f;
    Component& fission = s.powerPlantCatalogue[3] = entry("Fission", 0, 2.0f, 30000.0f, 0);
    fission.p1 = 2.0f;
    fission.p2 = 0.0001f;
    fission.p3 = 2.0f;
    Component& fuelCell = s.powerPlantCatalogue[7] = entry("Fuel cell", 0, 1.0f, 8000.0f, 0);
    fuelCell.p1 = 0.5f;
    fuelCell.p2 = 0.02f;
    fuelCell.p3 = 3.0f;
    Component& battery = s.powerPlantCatalogue[9] = entry("Battery", 0, 1.0f, 1000.0f, 0);
    battery.p1 = 0.1f;
    battery.p3 = 4.0f;
    Component& fusion = s.powerPlantCatalogue[12] = entry("Fusion", 0, 1.5f, 50000.0f, 0);
    fusion.p1 = 4.0f;
    fusion.p3 = 5.0f;  // burns no fuel of the four kinds

    s.driveCatalogue[6] = entry("Tracks", 0.1f, 0.02f, 100.0f, 0);
    s.driveCatalogue[9] = entry("Wheels", 0.05f, 0.01f, 50.0f, 0);
    Component& jet = s.driveCatalogue[20] = entry("Turbojet", 2.0f, 1.5f, 50000.0f, 0);
    jet.code.assign(1, 'A');
    jet.p2 = 25.0f;
    jet.p3 = 0.05f;
    jet.p4 = 1.0f;
    Component& rotor = s.driveCatalogue[35] = entry("Turboshaft rotor", 1.0f, 2.0f, 30000.0f, 0);
    rotor.code.assign(1, 'A');
    rotor.p2 = 4.0f;
    rotor.p3 = 0.04f;
    rotor.p4 = 1.0f;

    Component& radar = s.sensorCatalogue[1] = entry("Radar", 0.5f, 0.2f, 25000.0f, 0.5f);
    radar.p2 = 3.0f;
    radar.p5 = 2.0f;
    Component& thermal = s.sensorCatalogue[2] = entry("Thermal imager", 0.05f, 0.02f, 5000.0f, 0.01f);
    thermal.p3 = 2.0f;
    thermal.p4 = 1.0f;
    thermal.p5 = 7.0f;
    thermal.p6 = 2.0f;
    s.communicatorCatalogue[1] = entry("Radio", 0.21f, 0.1f, 1000.0f, 0.05f);

    Weapon& gun = s.weaponList[1];
    gun.name = fixedText("Autocannon", weaponNameWidth);
    gun.kl = 1.5f;
    gun.tons = 0.8f;
    gun.cost = 20000.0f;
    gun.mw = 0.2f;
    Weapon& laser = s.weaponList[2];
    laser.name = fixedText("Laser", weaponNameWidth);
    laser.kl = 0.0f;  // mounted outside the hull
    laser.tons = 0.3f;
    laser.cost = 60000.0f;
    laser.mw = 0.5f;
    s.ammunitionCatalogue[1] = entry("HEAP rounds", 0.2f, 0.15f, 800.0f, 0);
    s.laserGuideTable[1] = {0, 8.0f, 5000.0f};
    s.stabilizerTable[1] = {0, 9.0f, 0.5f, 3000.0f, 60.0f};
    s.defenceCatalogue[1] = entry("Smoke dischargers", 0.05f, 0.05f, 500.0f, 0);

    s.computerCatalogue[1] = entry("Model 2 computer", 0.5f, 0.2f, 20000.0f, 0.1f);
    s.computerCatalogue[1].p1 = 2.0f;
    s.panelCatalogue[1] = entry("Electronic panels", 0.01f, 0.01f, 100.0f, 0.001f);
    s.panelCatalogue[1].p3 = 0.5f;
    s.panelCatalogue[4] = entry("Holographic panels", 0.02f, 0.01f, 500.0f, 0.002f);
    s.panelCatalogue[4].p3 = 2.0f;

    s.environmentCatalogue[1] = entry("Fire suppression", 0.1f, 0.1f, 1000.0f, 0.01f);
    s.environmentCatalogue[2] = entry("Life support", 0.01f, 0.01f, 100.0f, 0.005f);
    s.environmentCatalogue[2].p2 = 1.0f;  // per KL of accommodation
    s.customFeatureCatalogue[1] = entry("Winch", 0.5f, 0.4f, 2000.0f, 0.05f);
    for (int i = 1; i <= 7; ++i)
        s.stationCatalogue[static_cast<std::size_t>(i)] =
            entry("Station", 0.5f * static_cast<float>(i), 0.05f * static_cast<float>(i), 1000.0f * static_cast<float>(i), 0);
}

// A ground craft that uses every section: turreted hull with armour set face
// by face, a diesel plant with extended endurance, tracks, auxiliary water
// propulsion, sensors, communicators, EM mask, weapons with all three options,
// defences, crew, berths, environment, computer, panels and a heads-up display.
inline DesignState fittedGroundDesign() {
    DesignState s = calcBaseState();
    fillCatalogues(s);
    s.designName = fixedText("Fitted ground craft", designNameWidth);
    s.row(1).p1 = 20.0f;
    s.row(3).p3 = 1.0f;
    s.faceArmour = {0, 12.0f, 20.0f, 8.0f, 8.0f, 6.0f, 10.0f};
    s.row(4).p1 = 3.0f;
    s.row(4).p2 = 20.0f;
    s.row(5).p1 = 1.0f;
    s.row(5).p2 = 12.0f;
    s.row(7).p1 = 6.0f;
    s.sensorCatalogue[1].p1 = 1.0f;
    s.sensorCatalogue[2].p1 = 2.0f;
    s.communicatorCatalogue[1].p1 = 2.0f;
    s.row(20).p1 = 1.0f;
    s.weaponList[1].number = 2.0f;
    s.weaponList[1].option[1] = 1.0f;
    s.weaponList[1].option[2] = 1.0f;
    s.weaponList[1].option[3] = 1.0f;
    s.weaponList[2].number = 1.0f;
    s.defenceCatalogue[1].p1 = 2.0f;
    s.groundCrew[1][2] = 1.0f;
    s.groundCrew[2][2] = 1.0f;
    s.groundCrew[3][2] = 2.0f;
    s.groundCrew[4][2] = 1.0f;
    s.row(18).p1 = 2.0f;
    s.row(19).p1 = 1.0f;
    s.environmentCatalogue[1].p1 = 1.0f;
    s.environmentCatalogue[2].p1 = 1.0f;
    s.customFeatureCatalogue[1].p1 = 2.0f;
    s.row(11).p1 = 1.0f;
    s.row(12).p1 = 1.0f;
    s.row(13).p1 = 1.0f;
    s.row(34).p1 = 1.0f;
    s.row(36).p3 = 1.0f;
    s.row(36).p5 = 1.0f;
    return s;
}

// An aircraft with a lift drive, engine armour, afterburners, maneuver
// enhancement, stations with cockpit armour, STOL and seaplane options.
inline DesignState fittedAircraftDesign() {
    DesignState s = fittedGroundDesign();
    s.designName = fixedText("Fitted aircraft", designNameWidth);
    s.row(22).p1 = 2.0f;
    s.row(3).p3 = 0.0f;
    s.row(3).p1 = 4.0f;
    s.row(3).p2 = 1.0f;
    s.row(4).p1 = 1.0f;
    s.row(5).p1 = 12.0f;
    s.row(5).p2 = 1.0f;
    s.row(6).p1 = 4.0f;
    s.row(7).p1 = 20.0f;
    s.row(7).p5 = 2.0f;
    s.row(23).p1 = 2.0f;
    s.row(35).p1 = 10.0f;
    s.row(35).p2 = 1.0f;
    s.row(18).p1 = 0.0f;
    s.row(19).p1 = 0.0f;
    s.row(24).p1 = 1.0f;
    s.row(26).p1 = 2.0f;
    s.row(31).p1 = 3.0f;
    s.craftCrew[1][2] = 1.0f;
    s.craftCrew[2][2] = 1.0f;
    s.row(34).p1 = 0.0f;
    s.row(34).p2 = 1.0f;
    s.row(34).p3 = 1.0f;
    s.row(36).p5 = 0.0f;
    return s;
}

// A helicopter with tandem main rotors, engine armour and VTOL.
inline DesignState fittedHelicopterDesign() {
    DesignState s = fittedAircraftDesign();
    s.designName = fixedText("Fitted helicopter", designNameWidth);
    s.row(22).p1 = 3.0f;
    s.row(7).p1 = 35.0f;
    s.row(7).p5 = 2.0f;
    s.row(32).p1 = 2.0f;
    s.row(34).p2 = 2.0f;
    s.row(34).p3 = 0.0f;
    s.row(35).p2 = 0.0f;
    return s;
}

namespace detail {
inline void compare(std::ostringstream& out, const std::string& what, float a, float b) {
    if (a == b || (std::isnan(a) && std::isnan(b))) return;
    if (out.tellp() > 0) out << "; ";
    out << what << ": " << a << " -> " << b;
}
inline void compareTable(std::ostringstream& out, const std::string& what, const Table& a, const Table& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (std::size_t j = 0; j < a[i].size() && j < b[i].size(); ++j)
            compare(out, what + "(" + std::to_string(i) + "," + std::to_string(j) + ")", a[i][j], b[i][j]);
}
}  // namespace detail

// The figures the calculation writes that differ between two states, as
// text ("" when they agree): totals, hull capacity, lift, power, control
// values, every design row's values, names and codes, the crew tables, the
// sensor scans and the panel coverages.
inline std::string calculatedDifferences(const DesignState& a, const DesignState& b) {
    std::ostringstream out;
    using detail::compare;
    compare(out, "totalKL", a.totalKL, b.totalKL);
    compare(out, "totalTons", a.totalTons, b.totalTons);
    compare(out, "totalMW", a.totalMW, b.totalMW);
    compare(out, "totalCost", a.totalCost, b.totalCost);
    compare(out, "hullCapacity", a.hullCapacity, b.hullCapacity);
    compare(out, "liftTons", a.liftTons, b.liftTons);
    compare(out, "powerOutput", a.powerOutput, b.powerOutput);
    for (std::size_t i = 0; i < a.controlValues.size(); ++i)
        compare(out, "controlValues[" + std::to_string(i) + "]", a.controlValues[i], b.controlValues[i]);
    for (std::size_t r = 0; r < a.designTable.size() && r < b.designTable.size(); ++r) {
        for (int f = 0; f < Component::valueCount; ++f)
            compare(out, "row " + std::to_string(r) + " value " + std::to_string(f), *a.designTable[r].field(f),
                    *b.designTable[r].field(f));
        if (a.designTable[r].name != b.designTable[r].name || a.designTable[r].code != b.designTable[r].code)
            out << (out.tellp() > 0 ? "; " : "") << "row " << r << " name or code";
    }
    detail::compareTable(out, "groundCrew", a.groundCrew, b.groundCrew);
    detail::compareTable(out, "craftCrew", a.craftCrew, b.craftCrew);
    for (std::size_t i = 0; i < a.sensorScans.size() && i < b.sensorScans.size(); ++i)
        compare(out, "sensorScans[" + std::to_string(i) + "]", a.sensorScans[i], b.sensorScans[i]);
    for (std::size_t i = 0; i < a.panelCatalogue.size() && i < b.panelCatalogue.size(); ++i)
        compare(out, "panel p3 " + std::to_string(i), a.panelCatalogue[i].p3, b.panelCatalogue[i].p3);
    if (a.designTable.size() != b.designTable.size()) out << (out.tellp() > 0 ? "; " : "") << "design table size";
    return out.str();
}

}  // namespace pd::calctest
