// Section group 2: the power plant's volume, mass and price, the power
// available, the fuel for the stated duration (or the batteries of a battery
// plant) and the extended endurance.
#include "design/numeric.h"
#include "calc/sections.h"
#include "design/codes.h"

namespace pd {

namespace {

// Size factor of the power output by plant type and plant size. The band
// bounds are singles, compared exactly.
float sizeFactor(float type, float size) {
    float m = 1.0f;
    if (type == 1.0f || type == 2.0f || type == 4.0f || type == 5.0f) {
        if (size >= 11.0f) m = 1.5f;
        if (size <= 0.1f) m = 0.33f;
    } else if (type == 3.0f) {
        if (size >= 50.0f) m = 2.0f;
    } else if (size >= 0.00001f && size <= 0.25f) {
        m = 0.25f;
    } else if (size >= 0.26f && size <= 0.5f) {
        m = 0.5f;
    } else if (size >= 0.51f && size <= 0.75f) {
        m = 0.67f;
    } else if (size >= 6.0f && size <= 9.0f) {
        m = 1.5f;
    } else if (size > 9.0f && size <= 13.0f) {
        m = 2.0f;
    } else if (size > 13.0f) {
        m = 3.0f;
    }
    return m;
}

}  // namespace

void calculatePower(CalcContext& c) {
    DesignState& s = c.s;
    Component& plant = s.row(5);
    Component& fuel = s.row(6);
    const Component& drive = s.row(7);
    const Component& craftKind = s.row(22);
    const Component& endurance = s.row(36);

    const float type = plant.p1;
    const float size = plant.p2;
    const float duration = fuel.p1;
    // A plant type outside the catalogue reads the blank entry (row 0).
    const Component& entry = catalogueRow(s.powerPlantCatalogue, type);

    c.line("    Power");
    plant.kl = size;
    plant.tons = F(D(entry.tons) * D(size));
    plant.cost = F(D(entry.cost) * D(size));
    s.powerOutput = F(D(size) * D(entry.p1));
    s.powerOutput = F(D(sizeFactor(type, size)) * D(s.powerOutput));

    // Aircraft and helicopters carry no separate plant: the drives give the power.
    if (craftKind.p1 > 1.0f) {
        plant.kl = 0.0f;
        plant.tons = 0.0f;
        plant.cost = 0.0f;
    }

    fuel.kl = F(D(plant.kl) * D(entry.p2));
    fuel.kl = F(D(fuel.kl) * D(duration));

    // Drives above type 16 burn their own fuel: 2 % less per tech level above
    // the drive's. A code letter outside the code table counts as -99.
    float fuelKind = entry.p3;
    if (drive.p1 > 16.0f) {
        const Component& driveEntry = catalogueRow(s.driveCatalogue, drive.p1);
        float driveLevel = 0.0f;
        codeToNumber(driveEntry.code, driveLevel);
        float r = F((D(s.techLevel) - D(driveLevel)) * D(2.0f) / D(100.0f));
        float rate = F(D(driveEntry.p3) - D(driveEntry.p3) * D(r));
        fuel.kl = F(D(drive.p5) * D(rate));
        fuel.kl = F(D(fuel.kl) * D(duration));
        fuelKind = driveEntry.p4;
    }

    if (fuelKind == 1.0f) {
        fuel.tons = fuel.kl;
        fuel.cost = F(D(fuel.kl) * D(250.0f));
    } else if (fuelKind == 2.0f) {
        fuel.tons = F(D(fuel.kl) * D(12.5f));
        fuel.cost = F(D(fuel.kl) * D(75000.0f));
    } else if (fuelKind == 3.0f) {
        fuel.tons = F(D(fuel.kl) * D(0.07f));
        fuel.cost = F(D(fuel.kl) * D(35.0f));
    }

    // A battery plant holds its energy in the plant itself, on every craft kind.
    c.line("    Batteries");
    if (fuelKind == 4.0f) {
        float batteries = F(D(size) * D(duration));
        fuel.kl = 0.0f;
        fuel.tons = 0.0f;
        fuel.cost = 0.0f;
        plant.kl = batteries;
        plant.tons = batteries;
        plant.cost = F(D(entry.cost) * D(batteries));
        s.powerOutput = F(D(size) * D(entry.p1));
    }

    // Extended endurance: the duration stretched by the power of the consumers
    // left out of it, taken as they stood after the previous calculation.
    if (endurance.p5 == 0.0f) {
        fuel.p2 = duration;
    } else {
        float excluded = 0.0f;
        if (endurance.p1 == 1.0f) excluded = F(D(excluded) + D(s.row(8).mw));
        if (endurance.p2 == 1.0f) excluded = F(D(excluded) + D(s.row(20).mw));
        if (endurance.p3 == 1.0f) excluded = F(D(excluded) + D(s.row(9).mw));
        if (endurance.p4 == 1.0f) excluded = F(D(excluded) + D(s.row(21).mw));
        // No power left over: the effective duration keeps its previous value.
        if (D(c.previousMW) - D(excluded) > 0.0)
            fuel.p2 = F(D(duration) * D(c.previousMW) / (D(c.previousMW) - D(excluded)));
    }
}

}  // namespace pd
