// The sample designs of examples/, built from the sample catalogues: a
// ground vehicle, an aircraft and a helicopter.
#pragma once

#include <string>
#include <vector>

#include "files/state_compare.h"
#include "design/state.h"

namespace pd::test {

// Builds three fixed designs that exercise different parts of a design file. Each builder takes a
// fresh baseState(), fills design rows with setRow, weapons with fitWeapon and, for the two flying
// craft, the crew with setCrew, then sets the counts in the catalogues directly. The states are
// returned uncalculated, so a caller that needs results must run the calculation first.
// sampleDesigns() gathers the three for tests that loop over them.
struct SampleDesign {
    std::string file;                // the design file's name, e.g. "RANGER.VHD"
    std::vector<std::string> notes;  // the lines of its notes file
    DesignState state;               // the design before its calculation
};

// Sets all five p values and leaves the code and the other figures of the row alone. The list is
// taken by value because it is resized here.
inline void setRow(DesignState& s, int row, const std::string& name, std::vector<float> p) {
    Component& c = s.row(row);
    // An empty name means that the row keeps the one it has from the base state.
    if (!name.empty()) c.name = fixedText(name, componentNameWidth);
    // Missing values become 0, so {3, 10} stores 3, 10, 0, 0, 0 and nothing of the row's earlier p
    // values remains.
    p.resize(5, 0.0f);
    c.p1 = p[0];
    c.p2 = p[1];
    c.p3 = p[2];
    c.p4 = p[3];
    c.p5 = p[4];
}

// Leaves option[4] and the weapon's other figures as the catalogue has them. A row outside the
// list throws from at().
inline void fitWeapon(DesignState& s, int row, float number, float ammunition, float laserGuide, float stabilizer) {
    Weapon& w = s.weaponList.at(row);
    w.number = number;
    w.option[1] = ammunition;
    w.option[2] = laserGuide;
    w.option[3] = stabilizer;
}

// Stores the crew twice, in column 2 of craftCrew and in p1 to p5 of row 33, because the file
// carries it in row 33 and both must agree after loading. Give at most five figures: row 33 has no
// place for more.
inline void setCrew(DesignState& s, const std::vector<float>& crew) {
    for (std::size_t i = 0; i < crew.size(); ++i) s.craftCrew.at(i + 1).at(2) = crew[i];
    Component& stations = s.row(33);
    float* p[5] = {&stations.p1, &stations.p2, &stations.p3, &stations.p4, &stations.p5};
    // Stations beyond the end of the list are cleared: {1, 0, 0, 1} leaves 1, 0, 0, 1, 0 in row
    // 33. The craftCrew loop above does not touch those stations.
    for (std::size_t i = 0; i < 5; ++i) *p[i] = i < crew.size() ? crew[i] : 0.0f;
}

// A tracked scout car with a turret, armour set face by face, extended
// endurance and a custom winch. Within its limits.
inline SampleDesign rangerScoutCar() {
    DesignState s = baseState();
    s.designName = fixedText("Ranger scout car, \"Mk 2\"", designNameWidth);
    s.techLevel = 10;
    setRow(s, 1, "Hull", {8});
    setRow(s, 2, "Sloped box", {2});
    // Set by hand because setRow does not change the code.
    s.row(2).code = "2";
    setRow(s, 3, "Armour", {0, 0, 1});
    // The leading 0 is a filler that lets the face number serve as the index: face 1 gets 6 and
    // face 6 gets 4.
    for (int face = 1; face <= 6; ++face) s.faceArmour.at(face) = std::vector<float>{0, 6, 3, 2, 1, 1, 4}[face];
    setRow(s, 4, "Turreted", {3, 10});
    setRow(s, 5, "MHD turbine", {8, 5});
    setRow(s, 6, "Fuel", {48});
    setRow(s, 7, "Tracks", {8});
    setRow(s, 11, "Model 2 Basic", {4, 1});
    setRow(s, 12, "Electronic", {2});
    setRow(s, 13, "", {1});
    setRow(s, 18, "Adequate berths", {2});
    setRow(s, 20, "EM mask", {1});
    // The value 1 makes this a ground craft, which comes back from a file with rows 23 to 33
    // blank. Nothing is set in those rows here.
    setRow(s, 22, "", {1});
    setRow(s, 36, "Extended endurance", {1, 0, 1, 0, 1});
    s.sensorCatalogue.at(3).p1 = 1;
    s.sensorCatalogue.at(12).p1 = 2;
    s.communicatorCatalogue.at(1).p1 = 1;
    s.communicatorCatalogue.at(21).p1 = 1;
    fitWeapon(s, 1, 1, 1, 0, 0);
    fitWeapon(s, 2, 1, 2, 0, 2);
    s.environmentCatalogue.at(1).p1 = 1;
    s.environmentCatalogue.at(2).p1 = 1;
    for (int i = 1; i <= 3; ++i) s.groundCrew.at(i).at(2) = 1;
    s.defenceCatalogue.at(1).p1 = 2;
    s.defenceCatalogue.at(5).p1 = 1;
    s.customFeatureCatalogue.at(1).p1 = 1;
    return {"RANGER.VHD",
            {"Ranger scout car, second model.", "Tracked reconnaissance vehicle for broken ground;",
             "48 hours on internal fuel, more with the sensors and weapons off.", "Crew of three, berths for two."},
            s};
}

// A light strike aircraft with missiles, a laser guide, STOL and afterburners.
inline SampleDesign kestrelStrikeAircraft() {
    DesignState s = baseState();
    s.designName = fixedText("Kestrel light strike aircraft", designNameWidth);
    s.techLevel = 12;
    setRow(s, 1, "Hull", {4});
    setRow(s, 2, "Wedge", {3});
    s.row(2).code = "3";
    setRow(s, 3, "Armour", {2});
    setRow(s, 4, "Plain", {1});
    setRow(s, 6, "Fuel", {3});
    setRow(s, 7, "Turbofan", {19, 0, 0, 0, 2});
    setRow(s, 11, "Model 3 Basic", {7, 1});
    setRow(s, 12, "Linked electronic", {3});
    // Any value but 1 keeps rows 23 to 33 through a save and load, so the seats, armour and crew
    // set below survive.
    setRow(s, 22, "", {2});
    setRow(s, 23, "Engine armour", {2});
    setRow(s, 24, "Pilot seat", {1});
    setRow(s, 25, "Ejection seat", {1});
    setRow(s, 31, "Cockpit armour", {3});
    setCrew(s, {1, 0, 0, 1});
    setRow(s, 34, "Take-off", {0, 1});
    setRow(s, 35, "Maneuver", {10, 1});
    s.sensorCatalogue.at(4).p1 = 1;
    s.communicatorCatalogue.at(3).p1 = 1;
    s.communicatorCatalogue.at(33).p1 = 1;
    fitWeapon(s, 4, 2, 0, 3, 0);
    fitWeapon(s, 1, 1, 5, 0, 0);
    s.environmentCatalogue.at(1).p1 = 1;
    s.defenceCatalogue.at(2).p1 = 1;
    s.defenceCatalogue.at(3).p1 = 1;
    return {"KESTREL.VHD",
            {"Kestrel light strike aircraft.", "Two turbofans, short take-off from rough strips.",
             "Missile pods with laser guidance; one heavy machinegun."},
            s};
}

// A utility helicopter with tandem rotors, a seaplane hull and a rescue
// hoist of its own. Too heavy for its rotors: it exceeds its lift.
inline SampleDesign ospreyHelicopter() {
    DesignState s = baseState();
    s.designName = fixedText("Osprey utility helicopter", designNameWidth);
    s.techLevel = 11;
    setRow(s, 1, "Hull", {20});
    setRow(s, 2, "Rounded hull", {3});
    // Here the code differs from the 3 in p1, unlike in the other two samples, so a mix-up of the
    // two fields would show.
    s.row(2).code = "4";
    setRow(s, 3, "Armour", {1, 1});
    setRow(s, 4, "Plain", {1});
    setRow(s, 6, "Fuel", {4});
    setRow(s, 7, "Twin turboshaft", {36, 0, 0, 0, 1});
    setRow(s, 11, "Model 2 Rugged", {5, 1});
    setRow(s, 12, "Electronic", {2});
    setRow(s, 14, "", {1});
    setRow(s, 22, "", {3});
    setRow(s, 23, "Engine armour", {1});
    setRow(s, 24, "Pilot seat", {2});
    setRow(s, 26, "Crew station", {1});
    setRow(s, 27, "Passenger seat", {8});
    setRow(s, 28, "Stretcher", {2});
    setRow(s, 32, "", {2});
    setCrew(s, {1, 1, 0, 0, 1});
    setRow(s, 34, "Take-off", {0, 0, 1});
    setRow(s, 36, "Extended endurance", {0, 0, 0, 1, 1});
    s.sensorCatalogue.at(2).p1 = 1;
    s.sensorCatalogue.at(13).p1 = 1;
    s.communicatorCatalogue.at(2).p1 = 1;
    s.communicatorCatalogue.at(31).p1 = 1;
    fitWeapon(s, 3, 1, 0, 0, 1);
    s.environmentCatalogue.at(1).p1 = 1;
    s.environmentCatalogue.at(8).p1 = 1;
    s.defenceCatalogue.at(3).p1 = 2;
    s.customFeatureCatalogue.at(3).p1 = 1;
    // Unlike row 3 above, which is only fitted, this row gets a name, code and figures of its own.
    // The 250 kg appear as 0.25 tons.
    Component& hoist = s.customFeatureCatalogue.at(5);
    hoist.name = fixedText("Rescue hoist, 250 kg", componentNameWidth);
    hoist.code = "7";
    hoist.p1 = 1;
    hoist.kl = 0.4f;
    hoist.tons = 0.25f;
    hoist.cost = 6000;
    hoist.mw = 0.015f;
    return {"OSPREY.VHD",
            {"Osprey utility helicopter.", "Tandem rotors; floats for landing on water.",
             "Rescue hoist rated 250 kg; room for eight passengers and two stretchers.",
             "Over its lift as drawn: take out passenger seats before it flies."},
            s};
}

// Builds the designs anew on each call, so a test may change its copies freely.
inline std::vector<SampleDesign> sampleDesigns() {
    return {rangerScoutCar(), kestrelStrikeAircraft(), ospreyHelicopter()};
}

}  // namespace pd::test
