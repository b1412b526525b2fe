// The "COMMUNICATIONS:", "SENSORS:", "WEAPONS:" and "DEFENCES:" sections.
#include "design/numeric.h"
#include "format/numbers.h"
#include "profile/profile_sections.h"

namespace pd {

namespace {

constexpr std::string_view weaponHeader =
    "Name                      Number Pen/Att Damage M-Range M-Tgt Danger Sig ROF";

// The label, then one line per fitted row of the catalogue: the first on the
// label's line, the others indented. Returns the number of rows shown; the
// label's line is left open when there is none.
int writeItemList(ProfileContext& p, std::string_view label, const std::vector<Component>& catalogue) {
    p.writeLabel(label);
    int shown = 0;
    for (std::size_t i = 1; i < catalogue.size(); ++i) {
        const Component& item = catalogue[i];
        if (!(item.p1 > 0)) continue;
        if (shown > 0) p.writeIndent();
        p.write(fixedText(item.name, componentNameWidth));
        p.write("x");
        p.write(printedNumber(item.p1));
        p.endLine();
        ++shown;
    }
    return shown;
}

// The first character of the name of a scan level.
std::string scanLevelLetter(const DesignState& s, int scanKind) {
    float level = scanKind < static_cast<int>(s.sensorScans.size()) ? s.sensorScans[static_cast<std::size_t>(scanKind)] : 0;
    return tableText(s.scanLevelNames, level).substr(0, 1);
}

// The ammunition, laser guide and stabilizer of a weapon, each after a blank.
std::string weaponExtras(const DesignState& s, const Weapon& w) {
    std::string extra;
    if (w.option[1] > 0) extra += " " + withoutTrailingBlanks(catalogueRow(s.ammunitionCatalogue, w.option[1]).name);
    if (w.option[2] > 0) extra += " Laser CPR guide TL" + numberText(tableCell(s.laserGuideTable, w.option[2], 1));
    if (w.option[3] > 0)
        extra += " TL" + numberText(tableCell(s.stabilizerTable, w.option[3], 1)) + " stabilizer (" +
                 trimmedNumberText(tableCell(s.stabilizerTable, w.option[3], 4)) + "Kph)";
    return extra;
}

void writeWeaponLine(ProfileContext& p, const Weapon& w) {
    ProfileLines& out = p.out;
    // Weapons of an aircraft or helicopter that take no volume are carried outside.
    const bool external = p.craftKind() > 1 && w.kl == 0;
    out.write(fixedText(w.name, weaponNameWidth));
    out.write(external ? "E" : " ");
    out.write(printedNumber(w.number));
    out.tabTo(35);
    out.write(trimmedNumberText(w.pen) + "/" + trimmedNumberText(w.att));
    out.tabTo(43);
    out.write(w.damage);
    out.tabTo(50);
    out.write(w.maxRange);
    out.tabTo(58);
    out.write(printedNumber(w.maxTargets));
    out.tabTo(64);
    out.write(printedNumber(w.danger));
    out.tabTo(71);
    out.write(w.signature);
    out.tabTo(75);
    out.write(w.rateOfFire);
    out.endLine();

    const std::string extra = weaponExtras(p.s, w);
    if (!extra.empty()) {
        p.writeIndent();
        out.tabTo(27);
        out.write(extra);
        out.endLine();
    }
}

}  // namespace

void writeCommunicationsSection(ProfileContext& p) {
    if (writeItemList(p, "COMMUNICATIONS:", p.s.communicatorCatalogue) == 0) p.endLine();
}

void writeSensorsSection(ProfileContext& p) {
    if (writeItemList(p, "SENSORS:", p.s.sensorCatalogue) == 0) p.endLine();
    p.writeIndent();
    p.write("Sensor scans: ");
    p.write("AOS/AOP=" + scanLevelLetter(p.s, 1));
    p.write("  POS=" + scanLevelLetter(p.s, 2));
    p.write("  POP=" + scanLevelLetter(p.s, 3));
    p.write("  PES=" + scanLevelLetter(p.s, 4));
    p.write("  PEP=" + scanLevelLetter(p.s, 5));
    p.endLine();
}

void writeWeaponsSection(ProfileContext& p) {
    p.writeLabel("WEAPONS:");
    p.endLine();
    p.writeIndent();
    p.endLine();
    p.write(weaponHeader);
    p.endLine();
    for (std::size_t i = 1; i < p.s.weaponList.size(); ++i) {
        const Weapon& w = p.s.weaponList[i];
        if (w.number > 0) writeWeaponLine(p, w);
    }
    p.writeIndent();
    p.endLine();
}

void writeDefencesSection(ProfileContext& p) {
    // With no defence item the DefDM stands on the label's line.
    if (writeItemList(p, "DEFENCES:", p.s.defenceCatalogue) > 0) p.writeIndent();
    p.write("DefDM=");
    p.write(printedNumber(p.row(9).p2));
    p.endLine();
    if (p.row(20).p1 == 1) {
        p.writeIndent();
        p.write("EM Mask");
        p.endLine();
    }
}

}  // namespace pd
