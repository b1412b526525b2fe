// The sections of a design's profile, each written by its own function onto
// the line composer, in the order the profile lists them.
#pragma once

#include <string>
#include <string_view>

#include "format/texts.h"
#include "profile/profile_lines.h"
#include "design/state.h"

namespace pd {

constexpr std::size_t profileLabelWidth = 16;

// Hull, power plant and drive hit figures, shown as first/second.
struct HitFigures {
    float hullFirst = 0, hullSecond = 0;
    float powerFirst = 0, powerSecond = 0;
    float drivesFirst = 0, drivesSecond = 0;
};

HitFigures hitFigures(const DesignState& s);

// What the section writers share: the state, the output line and the hit figures.
struct ProfileContext {
    ProfileContext(const DesignState& s, ProfileLines& out) : s(s), out(out) {}

    const DesignState& s;
    ProfileLines& out;
    HitFigures hits;
    // The section label, left-aligned in a 16-character field.
    std::string label = std::string(profileLabelWidth, ' ');
    // What every further line of a section starts with.
    const std::string indent = std::string(profileLabelWidth, ' ');

    // Design-table row `i` (row 0, the blank one, when the table has no such row).
    const Component& row(int i) const;
    // Row 22 p1: 1 ground vehicle, 2 aircraft, 3 helicopter.
    float craftKind() const;

    void writeLabel(std::string_view text);
    void writeIndent() { out.write(indent); }
    void write(std::string_view text) { out.write(text); }
    void endLine() { out.endLine(); }
};

// A text of the state's string tables at an index held in a single, rounded to
// nearest; an index outside the table gives its entry 0 (and an empty table "").
const std::string& tableText(const std::vector<std::string>& names, float index);
// "first/second" of a pair of hit figures.
std::string hitText(float first, float second);

// Emission level 0 .. 4 from the power output, the hull capacity and the EM
// mask; its word ("" for level 4); the object size word of the loaded weight.
int emissionLevel(const DesignState& s);
std::string_view emissionWord(int level);
std::string_view objectSizeWord(float totalTons);
// Light enough for its hull and on a drive of type 5 or above.
bool floatsOnWater(const DesignState& s);

void writeTitleLine(ProfileContext& p);
void writeHullSection(ProfileContext& p);
void writePowerSection(ProfileContext& p);
void writeDrivesSection(ProfileContext& p);
void writeCommunicationsSection(ProfileContext& p);
void writeSensorsSection(ProfileContext& p);
void writeWeaponsSection(ProfileContext& p);
void writeDefencesSection(ProfileContext& p);
void writeControlSection(ProfileContext& p);
void writeCrewSection(ProfileContext& p);
void writeAccommodationSection(ProfileContext& p);
void writeOtherSection(ProfileContext& p);
// The lines of the notes file that hold more than blanks, after an empty
// line; nothing when there is no notes file.
void writeNotes(ProfileContext& p, const std::string& notesFileName);
// The empty line, the credit line with the date and the empty line after it.
void writeCreditLine(ProfileContext& p, const std::string& date);

}  // namespace pd
