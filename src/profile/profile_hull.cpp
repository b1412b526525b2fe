// The "HULL:" section: hit figures, displacement, configuration, armour,
// weights, body style, take-off options and the armour of each face.
#include "design/numeric.h"
#include "format/numbers.h"
#include "profile/profile_sections.h"

namespace pd {

namespace {

// Used for both weights in the section. The unit is part of the mask, so no separate text follows
// the number.
constexpr std::string_view weightMask = "#,###.## tons";

// A face without an entry counts as 0, so a short table prints "=0" instead of being read past its
// end.
float faceArmourOf(const DesignState& s, int face) {
    return face >= 0 && face < static_cast<int>(s.faceArmour.size()) ? s.faceArmour[static_cast<std::size_t>(face)] : 0;
}

// The closing blank separates this face from the next one on the same line.
void writeFace(ProfileContext& p, int face) {
    p.write(tableText(p.s.faceNames, static_cast<float>(face)));
    p.write("=");
    p.write(trimmedNumberText(faceArmourOf(p.s, face)));
    p.write(" ");
}

}  // namespace

void writeHullSection(ProfileContext& p) {
    const DesignState& s = p.s;
    const Component& hull = p.row(1);
    const Component& configuration = p.row(2);
    const Component& armour = p.row(3);
    const Component& body = p.row(4);
    const Component& fuel = p.row(6);

    p.writeLabel("HULL:");
    // The hit figures come from composeProfile, which sets them before the first section is
    // written.
    p.write(hitText(p.hits.hullFirst, p.hits.hullSecond));
    p.write(", Displacement=");
    p.write(trimmedNumberText(hull.p1));
    p.write(", Config=");
    p.write(withoutTrailingBlanks(configuration.name));
    if (configuration.p1 == 1) p.write(" US");
    else if (configuration.p1 == 2) p.write(" SL");
    else if (configuration.p1 == 3) p.write(" AF");
    // Another configuration code has no suffix; the line ends all the same.
    p.endLine();

    p.writeIndent();
    p.write("Armour=");
    p.write(trimmedNumberText(armour.p1));
    p.write(armour.code);
    if (armour.p2 == 1) p.write("+Rflc");
    p.write("  Unloaded=");
    // Only the fuel's tons separate the two weights: a total of 120 with 5.5 tons of fuel shows
    // 114.5 unloaded.
    p.write(formatWithMask(weightMask, F(D(s.totalTons) - D(fuel.tons))));
    p.write(", Loaded=");
    p.write(formatWithMask(weightMask, s.totalTons));
    p.endLine();

    if (body.p1 == 2) {
        p.writeIndent();
        p.write("Open-topped=" + trimmedNumberText(body.p2) + "%");
        p.endLine();
    } else if (body.p1 == 3) {
        p.writeIndent();
        // readVolume finds this figure by its "Turreted=" text and enlarges the hull by it:
        // displacement 10 is 135 kl, and 20% makes it 162.
        p.write("Turreted=" + trimmedNumberText(body.p2) + "%");
        p.endLine();
    }

    if (p.craftKind() > 1) {
        const Component& takeOff = p.row(34);
        const Component& maneuver = p.row(35);
        auto line = [&p](const std::string& text) {
            p.writeIndent();
            p.write(text);
            p.endLine();
        };
        // STOL and VTOL share one field and exclude each other, while the two lines after them are
        // independent, so up to three lines can appear.
        if (takeOff.p2 == 1) line("STOL capability");
        if (takeOff.p2 == 2) line("VTOL capability");
        if (takeOff.p3 == 1) line("Seaplane");
        if (maneuver.p1 > 0) line("Maneuver enhancement=" + trimmedNumberText(maneuver.p1) + "%");
    }

    if (armour.p3 == 1) {
        p.writeIndent();
        p.write("Armour on ");
        // The indent and the text fill 26 columns, so the faces start at column 29, the next print
        // zone.
        p.out.nextZone();
        for (int face = 1; face <= 3; ++face) writeFace(p, face);
        p.endLine();
        p.writeIndent();
        writeFace(p, 4);
        writeFace(p, 5);
        // Face 6 is listed only for a turreted body, the same code that prints "Turreted=" above.
        if (body.p1 == 3) writeFace(p, 6);
        p.endLine();
    }
}

}  // namespace pd
