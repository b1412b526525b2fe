// The "CONTROL:", "CREW:" and "ACCOMMODATION:" sections.
#include "design/numeric.h"
#include "format/numbers.h"
#include "profile/profile_sections.h"

namespace pd {

namespace {

// The ground crew table is read at rows 1 to 4, the craft crew table at rows 1 to 5; row 0 holds
// the total.
constexpr int groundPositions = 4;
constexpr int craftPositions = 5;
constexpr int stationKinds = 7;
// Design-table row of station kind k is firstStationRow + k.
constexpr int firstStationRow = 23;

void writeDisplay(ProfileContext& p, std::string_view text, float count) {
    // Written as a negated comparison so that a count that is not a number is left out along with
    // zero and negative ones.
    if (!(count > 0)) return;
    p.writeIndent();
    p.write(text);
    p.write(printedNumber(count));
    p.endLine();
}

}  // namespace

void writeControlSection(ProfileContext& p) {
    const DesignState& s = p.s;
    // Rows 11 and 12 hold a catalogue number in p1 and the quantity in p2; the names come from the
    // catalogues, not from the design rows.
    const Component& computer = p.row(11);
    const Component& panels = p.row(12);
    p.writeLabel("CONTROL:");
    p.write("Computer=");
    p.write(withoutTrailingBlanks(catalogueRow(s.computerCatalogue, computer.p1).name));
    p.write(" x");
    p.write(printedNumber(computer.p2));
    p.write("  Panel=");
    p.write(fixedText(catalogueRow(s.panelCatalogue, panels.p1).name, componentNameWidth));
    p.write("x");
    p.write(printedNumber(panels.p2));
    p.endLine();

    writeDisplay(p, "Heads-up display x", p.row(13).p1);
    writeDisplay(p, "Large holodisplay x", p.row(14).p1);
    writeDisplay(p, "Heads-up holodisplay x", p.row(15).p1);

    // Entry 0 is passed over. Starting at 1 also makes an empty catalogue harmless, as the loop
    // then ends at once.
    for (std::size_t i = 1; i < s.environmentCatalogue.size(); ++i) {
        const Component& item = s.environmentCatalogue[i];
        if (!(item.p1 > 0)) continue;
        p.writeIndent();
        p.write(fixedText(item.name, componentNameWidth));
        // An item priced by the accommodation shows no count.
        if (item.p2 != 1) {
            p.write("x");
            p.write(printedNumber(item.p1));
        }
        p.endLine();
    }
}

void writeCrewSection(ProfileContext& p) {
    const DesignState& s = p.s;
    // Kind 1 uses the ground tables. The table, its names and the number of positions must be
    // switched together, since one position number indexes both the counts and the names.
    const bool ground = p.craftKind() == 1;
    const Table& crew = ground ? s.groundCrew : s.craftCrew;
    const std::vector<std::string>& names = ground ? s.groundCrewNames : s.craftCrewNames;
    const int positions = ground ? groundPositions : craftPositions;

    p.writeLabel("CREW:");
    p.write("Crew=");
    p.write(printedNumber(tableCell(crew, 0, 0)));
    for (int position = 1; position <= positions; ++position) {
        // Column 2 of a position's row holds its head count; positions without anyone are left out
        // of the line.
        const float count = tableCell(crew, static_cast<float>(position), 2);
        if (!(count > 0)) continue;
        p.write(tableText(names, static_cast<float>(position)));
        p.write("=");
        p.write(trimmedNumberText(count));
        p.write(" ");
    }
    p.endLine();
}

void writeAccommodationSection(ProfileContext& p) {
    const DesignState& s = p.s;
    p.writeLabel("ACCOMMODATION:");
    // Ground vehicles list seats by comfort from rows 17 to 19 and return early, so they get no
    // station list and no cockpit armour line.
    if (p.craftKind() == 1) {
        auto places = [&p](std::string_view text, float count) {
            if (!(count > 0)) return;
            p.write(text);
            p.write(trimmedNumberText(count));
            p.write(" ");
        };
        places("Cramped=", p.row(17).p1);
        places("Adequate=", p.row(18).p1);
        places("Roomy=", p.row(19).p1);
        p.endLine();
        return;
    }
    for (int kind = 1; kind <= stationKinds; ++kind) {
        // Kinds 1 to 7 lie in rows 24 to 30; row 23 itself is no station, and the profile's drives
        // section prints it as engine armour. The kind also picks the name from the station
        // catalogue, so both must keep the same order.
        const float count = p.row(firstStationRow + kind).p1;
        if (!(count > 0)) continue;
        p.write(withoutTrailingBlanks(catalogueRow(s.stationCatalogue, static_cast<float>(kind)).name));
        p.write("=");
        p.write(trimmedNumberText(count));
        p.write(" ");
    }
    p.endLine();
    p.writeIndent();
    p.write("Cockpit armour=");
    p.write(printedNumber(p.row(31).p1));
    p.endLine();
}

}  // namespace pd
