// Section group 3: the drive's volume, mass, price and power, the lift of
// aircraft and helicopter drives, the rotor arrangement, engine armour and the
// options auxiliary water propulsion, STOL, VTOL and seaplane.
#include <string>

#include "design/numeric.h"
#include "calc/sections.h"
#include "design/codes.h"

namespace pd {

namespace {

// Rotor arrangement names in the 20-character name field.
const std::string& mainAndTailRotor() {
    static const std::string name = fixedText("Main & Tail Rotor", componentNameWidth);
    return name;
}
const std::string& tandemMainRotors() {
    static const std::string name = fixedText("Tandem Main Rotors", componentNameWidth);
    return name;
}
const std::string& coaxialMainRotors() {
    static const std::string name = fixedText("Coaxial Main Rotors", componentNameWidth);
    return name;
}

bool inRange(float type, float low, float high) { return type >= low && type <= high; }

// Tech-level reduction of a lift or rotor drive: 2 % per tech level above
// the drive's own. A code letter outside the code table counts as -99.
float techReduction(const DesignState& s, const Component& entry) {
    float driveLevel = 0.0f;
    codeToNumber(entry.code, driveLevel);
    return F((D(s.techLevel) - D(driveLevel)) * D(2.0f) / D(100.0f));
}

// Ground drives of types 5 to 16: power, base mass and base price from the
// hull capacity, then the catalogue's figures per MW of power output.
void groundDrive(Component& drive, const Component& entry, float capacity, float power, float mwFactor,
                 float tonsFactor, float costFactor) {
    drive.mw = F(D(capacity) * D(mwFactor));
    drive.tons = F(D(capacity) * D(tonsFactor));
    drive.cost = F(D(capacity) * D(costFactor));
    drive.kl = F(D(drive.kl) + D(entry.kl) * D(power));
    drive.tons = F(D(drive.tons) + D(entry.tons) * D(power));
    drive.cost = F(D(drive.cost) + D(entry.cost) * D(power));
}

void engineArmour(Component& armour, float units) {
    if (armour.p1 > 0.0f) {
        armour.tons = F(D(armour.p1) * D(units) * D(0.125f));
        armour.cost = F(D(armour.p1) * D(units) * D(1250.0f));
    }
}

}  // namespace

void calculateDrives(CalcContext& c) {
    DesignState& s = c.s;
    Component& plant = s.row(5);
    Component& drive = s.row(7);
    Component& armour = s.row(23);
    Component& rotor = s.row(32);
    Component& options = s.row(34);

    const float type = drive.p1;
    // A drive type outside the catalogue reads the blank entry (row 0).
    const Component& entry = catalogueRow(s.driveCatalogue, type);
    const float capacity = s.hullCapacity;
    const float power = s.powerOutput;
    const float units = drive.p5;

    c.line("    Drives");
    drive.p3 = 0.0f;
    // Thrust drives (types 1 to 4) keep the columns the design holds.
    if (type > 4.0f) {
        drive.kl = 0.0f;
        drive.tons = 0.0f;
        drive.cost = 0.0f;
        drive.mw = 0.0f;
    }
    armour.tons = 0.0f;
    armour.cost = 0.0f;

    if (inRange(type, 5.0f, 7.0f)) {
        groundDrive(drive, entry, capacity, power, 0.03f, 0.15f, 500.0f);
    } else if (inRange(type, 8.0f, 10.0f)) {
        groundDrive(drive, entry, capacity, power, 0.02f, 0.05f, 250.0f);
    } else if (inRange(type, 11.0f, 13.0f)) {
        // The drive parameter multiplies both the base figures and the additions.
        const float multiplier = drive.p2;
        drive.mw = F(D(multiplier) * D(capacity) * D(0.04f));
        drive.tons = F(D(multiplier) * D(capacity));
        drive.cost = F(D(multiplier) * D(capacity) * D(1500.0f));
        drive.kl = F(D(drive.kl) + D(entry.kl) * D(multiplier) * D(power));
        drive.tons = F(D(drive.tons) + D(entry.tons) * D(multiplier) * D(power));
        drive.cost = F(D(drive.cost) + D(entry.cost) * D(multiplier) * D(power));
    } else if (inRange(type, 14.0f, 16.0f)) {
        groundDrive(drive, entry, capacity, power, 0.035f, 0.125f, 500.0f);
    } else if (inRange(type, 17.0f, 33.0f)) {
        // Lift drives of aircraft: lift and power from the drive units.
        const float r = techReduction(s, entry);
        drive.kl = F(D(entry.kl) * D(units));
        drive.tons = F(D(entry.tons) * D(units));
        drive.tons = F(D(drive.tons) - D(drive.tons) * D(r));
        drive.cost = F(D(entry.cost) * D(units) * (D(r) + D(1.0f)));
        s.liftTons = F((D(r) + D(1.0f)) * D(entry.p2) * D(units));
        s.powerOutput = F(D(s.liftTons) * D(0.04f));
        engineArmour(armour, units);
    } else if (inRange(type, 34.0f, 38.0f)) {
        // Rotor drives of helicopters.
        const float r = techReduction(s, entry);
        drive.kl = F(D(entry.kl) * D(units));
        drive.tons = F(D(entry.tons) * D(units));
        drive.cost = F(D(entry.cost) * D(units) * (D(r) + D(1.0f)));
        s.liftTons = F(D(entry.p2) * D(units) * (D(r) + D(1.0f)) * D(8.0f));
        s.powerOutput = entry.p2;
        // The rotors weigh a share of the drive before its tech-level reduction.
        if (rotor.p1 == 1.0f) {
            rotor.name = mainAndTailRotor();
            rotor.tons = F(D(drive.tons) * D(0.5f));
        } else if (rotor.p1 == 2.0f) {
            rotor.name = tandemMainRotors();
            rotor.tons = F(D(drive.tons) * D(0.75f));
            s.liftTons = F(D(entry.p2) * D(units) * (D(r) + D(1.0f)) * D(4.8f));
        } else if (rotor.p1 == 3.0f) {
            rotor.name = coaxialMainRotors();
            rotor.tons = F(D(drive.tons) * D(0.5f));
        }
        drive.tons = F(D(drive.tons) - D(drive.tons) * D(r));
        engineArmour(armour, units);
    }

    // Water and take-off options, priced on the previous calculation's loaded
    // mass and price.
    float volume = 0.0f;
    float mass = 0.0f;
    float price = 0.0f;
    c.line("    Aux water propulsion");
    const bool waterPossible = c.previousTons <= capacity && type >= 5.0f;
    if (options.p1 == 1.0f && waterPossible) {
        volume = F(D(plant.kl) * D(0.05f));
        mass = volume;
        price = F(D(volume) * D(1000.0f));
    }
    c.line("    STOL");
    if (options.p2 == 1.0f) {
        mass = F(D(mass) + D(c.previousTons) * D(0.05f));
        price = F(D(price) + D(c.previousCost) * D(0.3f));
    }
    c.line("    VTOL");
    if (options.p2 == 2.0f) {
        mass = F(D(mass) + D(c.previousTons) * D(0.1f));
        price = F(D(price) + D(c.previousCost) * D(0.5f));
    }
    c.line("    Seaplane");
    if (options.p3 == 1.0f) {
        mass = F(D(mass) + D(c.previousTons) * D(0.05f));
        price = F(D(price) + D(c.previousCost) * D(0.25f));
    }
    options.kl = volume;
    options.tons = mass;
    options.cost = price;
}

}  // namespace pd
