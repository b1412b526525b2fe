// The "OTHER:" section: fuel, emission level and object size, free cargo
// space, water propulsion and the custom features.
#include "design/numeric.h"
#include "format/numbers.h"
#include "profile/profile_sections.h"

namespace pd {

namespace {

constexpr float noFuel = 4;
// Drive types above this one bring their own fuel.
constexpr float lastPlantFuelledDrive = 16;
// readVolume uses the same ratio to get the hull capacity back from the displacement, so the two
// must agree.
constexpr double klPerDisplacementTon = 13.5;

std::string_view fuelWord(float fuelKind) {
    if (fuelKind == 1) return "Hydrocarbons";
    if (fuelKind == 2) return "Plutonium";
    if (fuelKind == 3) return "Hydrogen";
    return "";
}

void writeFuel(ProfileContext& p) {
    const DesignState& s = p.s;
    const Component& drive = p.row(7);
    const Component& fuel = p.row(6);
    float fuelKind = catalogueRow(s.powerPlantCatalogue, p.row(5).p1).p3;
    p.writeLabel("OTHER:");
    // The label is already on the line, so the line is ended here before leaving; the next text
    // would otherwise join it.
    if (fuelKind == noFuel) {
        p.endLine();
        return;
    }
    // Type 16 still takes the plant's fuel kind; from above it the drive's catalogue row decides.
    // Amount and cost come from the design's fuel row in both cases.
    if (drive.p1 > lastPlantFuelledDrive) fuelKind = catalogueRow(s.driveCatalogue, drive.p1).p4;
    p.write("Fuel=");
    p.write(fuelWord(fuelKind));
    p.write(printedNumber(fuel.kl));
    p.write("Kl  Full tank Cr");
    p.write(trimmedNumberText(fuel.cost));
    p.endLine();
}

}  // namespace

// Power picks the band and a small hull raises it by one: power 5000 in a hull of 1000 gives 3,
// "Strong", and an EM mask lowers that to 2, "Moderate". A power of exactly 100000 is still in the
// middle band. With a mask, the lowest band can reach 0, "None".
int emissionLevel(const DesignState& s) {
    const float power = s.powerOutput;
    const float hull = s.hullCapacity;
    int level = 0;
    if (power > 100000) level = 3 + (hull < 13500 ? 1 : 0);
    else if (power >= 1000) level = 2 + (hull < 1350 ? 1 : 0);
    else level = 1 + (hull < 270 ? 1 : 0);
    if (catalogueRow(s.designTable, 20).p1 == 1) level -= 1;
    return level;
}

std::string_view emissionWord(int level) {
    if (level < 1) return "None";
    if (level == 1) return "Faint";
    if (level == 2) return "Moderate";
    if (level == 3) return "Strong";
    // Level 4 (a strong plant in a small hull) has no word.
    return "";
}

// Both bounds belong to the middle size: 100 and 10000 tons are "Medium".
std::string_view objectSizeWord(float totalTons) {
    if (totalTons > 10000) return "Large";
    if (totalTons >= 100) return "Medium";
    return "Small";
}

// Tons are compared directly with kilolitres, so a hull of 135 kl floats at up to and including
// 135 tons.
bool floatsOnWater(const DesignState& s) {
    return s.totalTons <= s.hullCapacity && catalogueRow(s.designTable, 7).p1 >= 5;
}

void writeOtherSection(ProfileContext& p) {
    const DesignState& s = p.s;
    writeFuel(p);

    p.writeIndent();
    p.write("EMLevel=");
    p.write(emissionWord(emissionLevel(s)));
    p.write("    ObjSize=");
    p.write(objectSizeWord(s.totalTons));
    p.endLine();

    // Not held at zero when the contents exceed the hull: withinShownLimits can tell an overfull
    // design only by a negative cargo figure.
    const float freeKL = F(D(s.hullCapacity) - D(s.totalKL));
    p.writeIndent();
    p.write("Cargo=");
    p.write(formatWithMask("#,###.##Kl/", freeKL));
    p.write(formatWithMask("#,###.## tons", F(D(freeKL) / klPerDisplacementTon)));
    p.endLine();

    if (p.row(34).p1 == 1 && floatsOnWater(s)) {
        float speed = F(D(p.row(7).p3) * 0.1);
        // A drive figure of 5 gives 0.5, which is raised to 1; one of 60 gives 6.
        if (speed < 1) speed = 1;
        p.writeIndent();
        p.write("Auxiliary water propulsion; Speed=");
        p.write(printedNumber(speed));
        p.write("Kph/");
        p.write(printedNumber(F(D(speed) / kmPerMile)));
        p.write("Mph");
        p.endLine();
    }

    // Entry 0 is passed over, as in the other item lists. The label's line has long been ended, so
    // each feature line is indented, the first one too.
    for (std::size_t i = 1; i < s.customFeatureCatalogue.size(); ++i) {
        const Component& feature = s.customFeatureCatalogue[i];
        if (!(feature.p1 > 0)) continue;
        p.writeIndent();
        p.write(fixedText(feature.name, componentNameWidth));
        p.write("x");
        p.write(printedNumber(feature.p1));
        p.endLine();
    }
}

}  // namespace pd
