// The "POWER:" and "DRIVES:" sections: power plant, duration and extended
// endurance; drive, thrust, speeds, range and agility.
#include "design/numeric.h"
#include "format/numbers.h"
#include "profile/profile_sections.h"

namespace pd {

namespace {

constexpr double cruiseFraction = 0.75;
constexpr double hoursPerDay = 24;
constexpr std::string_view kphMask = "#,###.# Kph/";
constexpr std::string_view mphMask = "#,###.# Mph";
constexpr std::string_view gMask = "##.##g";

// A speed in km per hour, then the same in miles per hour.
void writeSpeed(ProfileContext& p, float kph) {
    p.write(formatWithMask(kphMask, kph));
    p.write(formatWithMask(mphMask, F(D(kph) / kmPerMile)));
}

// Thrust over weight, less the 1 g that holds the craft up.
void writeExcessG(ProfileContext& p, float thrust) {
    // A thrust of 30 tons on a craft of 20 tons gives 1.5 - 1, printed as 0.5 g; a thrust below
    // the weight gives a negative figure.
    p.write(formatWithMask(gMask, F(safeDivide(D(thrust), D(p.s.totalTons)) - 1)));
}

// Leaves the line open: the maximum speed written later in writeDrivesSection finishes it.
void writeAtmosphere(ProfileContext& p) {
    p.writeIndent();
    p.write("Atmosphere");
}

// Continues a line that the caller began and ends it. The hours are p1 of row 6, the same figure
// the effective range is worked out from.
void writeDuration(ProfileContext& p) {
    p.write(trimmedNumberText(p.s.powerOutput));
    p.write(" MW, Duration=");
    p.write(trimmedNumberText(p.row(6).p1));
    p.write(" hrs");
    p.endLine();
}

void writeExtendedEndurance(ProfileContext& p) {
    const Component& fuel = p.row(6);
    const Component& endurance = p.row(36);
    p.writeIndent();
    p.write("Extended Endurance: ");
    p.write(formatWithMask("##,###.## hrs / ", fuel.p2));
    // The same endurance in days: 36 hours gives 1.5.
    p.write(formatWithMask("###.#", F(D(fuel.p2) / hoursPerDay)));
    p.write(" dys");
    p.endLine();
    p.writeIndent();
    p.write("(Excludes ");
    const float flags[] = {endurance.p1, endurance.p2, endurance.p3, endurance.p4};
    for (int load = 1; load <= 4; ++load) {
        // Only a flag of exactly 1 counts. Flag p1 goes with name row 1, up to p4 with row 4; with
        // none set the brackets hold no names.
        if (flags[load - 1] == 1) {
            p.write(tableText(p.s.exclusionNames, static_cast<float>(load)));
            p.write(" ");
        }
    }
    p.write(")");
    p.endLine();
}

}  // namespace

void writePowerSection(ProfileContext& p) {
    const DesignState& s = p.s;
    p.writeLabel("POWER:");
    if (p.craftKind() == 1) {
        const Component& plant = catalogueRow(s.powerPlantCatalogue, p.row(5).p1);
        p.write(hitText(p.hits.powerFirst, p.hits.powerSecond));
        p.write(" ");
        p.write(withoutTrailingBlanks(plant.name));
        p.write("=");
        writeDuration(p);
        // The extended endurance depends on p5 of row 36 and is looked at for kind 1 only.
        if (p.row(36).p5 > 0) writeExtendedEndurance(p);
    } else {
        writeDuration(p);
    }
}

void writeDrivesSection(ProfileContext& p) {
    const DesignState& s = p.s;
    const Component& drive = p.row(7);
    const float kind = p.craftKind();

    if (kind == 1 || kind == 2 || kind == 3) {
        p.writeLabel("DRIVES:");
        p.write(hitText(p.hits.drivesFirst, p.hits.drivesSecond));
        p.write(" ");
        p.write(withoutTrailingBlanks(drive.name));
    }
    // Cruise speed is three quarters of the maximum in p3, so a drive of 400 kph cruises at 300.
    if (kind == 2) {
        p.write(" x");
        p.write(printedNumber(drive.p5));
        p.write("Min speed=300kph Cruise=");
        writeSpeed(p, F(D(drive.p3) * cruiseFraction));
        p.endLine();
    } else if (kind == 3) {
        p.write(" x");
        p.write(printedNumber(drive.p5));
        p.write(fixedText(p.row(32).name, componentNameWidth));
        p.endLine();
        p.writeIndent();
        p.write("Cruise=");
        writeSpeed(p, F(D(drive.p3) * cruiseFraction));
        p.endLine();
    }

    // This test is on the drive's number, not the craft's kind. Here the thrust comes from the
    // drive's own p2, while the blocks for kinds 2 and 3 work from the lift of the design.
    if (drive.p1 <= 4) {
        p.write("  Thrust=");
        p.write(trimmedNumberText(drive.p2));
        p.write(" tons");
        writeExcessG(p, drive.p2);
        p.endLine();
        writeAtmosphere(p);
    }
    if (kind == 2) {
        p.writeIndent();
        p.write("Thrust=");
        p.write(trimmedNumberText(s.liftTons));
        p.write(" tons");
        writeExcessG(p, s.liftTons);
        p.endLine();
        writeAtmosphere(p);
    }
    if (kind == 3) {
        p.writeIndent();
        p.write("Thrust=");
        // Kind 3 shows a quarter of the lift as thrust: 40 tons of lift gives 10 tons. The excess
        // g is still reckoned from the full lift, as that is what holds the craft up.
        p.write(trimmedNumberText(F(D(s.liftTons) * 0.25)));
        p.write(" tons Lift=");
        p.write(trimmedNumberText(s.liftTons));
        p.write(" tons");
        writeExcessG(p, s.liftTons);
        p.endLine();
        writeAtmosphere(p);
    }
    // Drives 11 to 13 show p2 in brackets ahead of the speed.
    if (drive.p1 >= 11 && drive.p1 <= 13) p.write("(" + trimmedNumberText(drive.p2) + ")");
    // Written for every kind, on whatever line the blocks above left open.
    p.write("  Max speed=");
    writeSpeed(p, drive.p3);
    p.endLine();

    const Component& maneuver = p.row(35);
    if (kind == 2 && maneuver.p2 == 1) {
        p.writeIndent();
        p.write("Afterburners=");
        writeSpeed(p, maneuver.p3);
        p.write("  Double use of duration");
        p.endLine();
    }

    // Maximum speed times the normal duration, not cruise speed or extended endurance: 400 kph for
    // 8 hours gives 3,200 km.
    const float range = F(D(drive.p3) * D(p.row(6).p1));
    p.writeIndent();
    p.write("Effective range=");
    p.write(formatWithMask("##,###.#Km/", range));
    p.write(formatWithMask("##,###.#m", F(D(range) / kmPerMile)));
    // Kind 1 has no engine armour entry, so its line ends after the range.
    if (kind > 1) {
        p.write(" Engine armour=");
        p.write(printedNumber(p.row(23).p1));
    }
    p.endLine();

    p.writeIndent();
    p.write("Agility=");
    p.write(printedNumber(p.row(9).p3));
    p.endLine();
}

}  // namespace pd
