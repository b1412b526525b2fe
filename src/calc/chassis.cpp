// Section group 1: hull capacity, mass and price from the displacement, the
// configuration, the armour, the tech band and the body style; reflective
// armour; the maneuver enhancement volume of aircraft and helicopters.
#include <cmath>
#include <string>

#include "design/numeric.h"
#include "calc/sections.h"

namespace pd {

namespace {

// Whole part (floor) kept as a single. NaN and infinity give 0 so that no
// undefined armour value reaches the armour factor index.
float floorValue(double v) { return std::isfinite(v) ? F(std::floor(v)) : 0.0f; }

// Value of a digit code; any other character (or no character) gives 0.
int digitValue(const std::string& code) {
    if (code.empty()) return 0;
    char ch = code[0];
    return ch >= '0' && ch <= '9' ? ch - '0' : 0;
}

// Parameter `index` of a record's indexable run p0 .. mw. An index outside
// the run reads p0, the same way a row outside a catalogue reads row 0.
float parameterAt(const Component& entry, double index) {
    const float* value = entry.field(roundToInt(index, 0));
    return value ? *value : entry.p0;
}

}  // namespace

void calculateChassis(CalcContext& c) {
    DesignState& s = c.s;
    Component& hull = s.row(1);
    Component& configuration = s.row(2);
    Component& armour = s.row(3);
    Component& body = s.row(4);
    const Component& craftKind = s.row(22);
    const Component& maneuver = s.row(35);

    // Armour set face by face: the mean of the faces with face 2 counted twice.
    if (armour.p3 == 1.0f) {
        int faceCount = body.p1 == 3.0f ? 6 : 5;
        float sum = 0.0f;
        for (int face = 1; face <= faceCount; ++face) sum = F(D(sum) + D(atIndex(s.faceArmour, face)));
        sum = F(D(sum) + D(atIndex(s.faceArmour, 2)));
        armour.p1 = floorValue(D(sum) / D(static_cast<float>(faceCount + 1)));
    }

    // Aircraft and helicopters are always of the AF configuration.
    if (craftKind.p1 > 1.0f) configuration.p1 = 3.0f;

    hull.code.assign(1, '0');
    s.hullCapacity = F(D(hull.p1) * D(13.5f));
    hull.tons = F(D(hull.p1) * D(0.3f));
    hull.cost = F(D(hull.p1) * D(1350.0f));

    // Configuration and armour factors. Rows and the armour value outside
    // their tables read element 0.
    const Component& configurationRow = catalogueRow(s.configurationTable, static_cast<float>(digitValue(configuration.code)));
    float armourFactor = atIndex(s.armourFactors, D(armour.p1));
    float priceFactor = F(D(configurationRow.cost) * D(parameterAt(configurationRow, D(configuration.p1))) * D(armourFactor));
    float massFactor = F(D(configurationRow.tons) * D(armourFactor));

    // Tech band: the highest band whose lowest tech level is reached. Band
    // rows missing from a short table are not scanned.
    int band = 0;
    for (int i = 1; i <= 8; ++i) {
        if (i >= static_cast<int>(s.techBandTable.size())) break;
        if (D(s.techLevel) >= D(s.techBandTable[static_cast<std::size_t>(i)].p1)) band = i;
    }
    const Component& bandRow = catalogueRow(s.techBandTable, static_cast<float>(band));
    priceFactor = F(D(priceFactor) * D(bandRow.cost));
    massFactor = F(D(massFactor) * D(bandRow.tons));
    armour.code = bandRow.code;

    // Body style: an open top lowers both factors, a turret raises them,
    // draws power and adds to the capacity.
    if (body.p1 == 2.0f) {
        float share = F(D(body.p2) / D(100.0f));
        priceFactor = F(D(priceFactor) - D(share));
        massFactor = F(D(massFactor) - D(share));
    } else if (body.p1 == 3.0f) {
        float share = F(D(body.p2) / D(100.0f));
        priceFactor = F(D(priceFactor) + D(share));
        massFactor = F(D(massFactor) + D(share));
        // The hull row's volume as it stands: for aircraft and helicopters the
        // maneuver enhancement volume of the previous calculation.
        body.mw = F(D(hull.kl) * D(share) * D(0.01f));
        s.hullCapacity = F(D(s.hullCapacity) + D(share) * D(s.hullCapacity));
    }

    hull.tons = F(D(hull.tons) * D(massFactor));
    hull.cost = F(D(hull.cost) * D(priceFactor));

    armour.cost = armour.p2 == 1.0f ? hull.cost : 0.0f;

    if (craftKind.p1 > 1.0f) {
        c.line("    Maneuver enhancement");
        hull.kl = maneuver.p1 > 0.0f ? F(D(maneuver.p1) * D(s.hullCapacity) / D(100.0f)) : 0.0f;
    }
}

}  // namespace pd
