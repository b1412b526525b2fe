/*
 * Turns a design into its profile text and stores it in a file of its own or at the end of the
 * feeder file. writeProfileFiles calculates the design first, then composeProfile passes one
 * ProfileContext through the section writers in the order of the printed profile. They share its
 * hit figures, design-table rows and line composer. The text is collected in memory and written in
 * one piece, and the index entry is added after that.
 */
#include "profile/profile_writer.h"

#include <algorithm>
#include <cmath>

#include "design/numeric.h"
#include "platform/clock.h"
#include "platform/dosfs.h"
#include "platform/write_group.h"
#include "profile/date_text.h"
#include "format/numbers.h"
#include "format/whole.h"
#include "profile/profile_sections.h"
#include "profile/quickhelp.h"
#include "design/codes.h"
#include "format/texts.h"

namespace pd {

namespace {

// The check mark of the console code page.

float roundedDown(double value) { return F(std::floor(value)); }

// The share of the hull's hit figure that a component of the given size takes,
// never below 1.
float hitShare(float size, float hullFirst, float hullCapacity) {
    // Without a hull capacity the division is skipped, and the minimum below turns the 0 into 1.
    float first = 0;
    if (hullCapacity > 0) first = roundedDown(F(D(size) * D(hullFirst) / D(hullCapacity)));
    if (first < 1) first = 1;
    return first;
}

}  // namespace

// Replaces the last three characters without looking for a dot: "TANK.VHD" with "VHP" gives
// "TANK.VHP". The name must therefore already end in a three-character extension, or it loses part
// of itself. A name shorter than three characters is replaced whole.
std::string withExtension(std::string_view fileName, std::string_view extension) {
    const std::size_t keep = fileName.size() >= 3 ? fileName.size() - 3 : 0;
    std::string name(fileName.substr(0, keep));
    // A design file named in lower case gets its companions in lower case,
    // so that the files of one design are named alike.
    const std::string_view replaced = fileName.substr(keep);
    // Needs a lower-case letter and no capital in the old extension, so "Vhd" or a purely numeric
    // one leaves the new extension as passed.
    const bool lower = std::any_of(replaced.begin(), replaced.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }) &&
                       std::none_of(replaced.begin(), replaced.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; });
    for (char ch : extension) name += lower && ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    return name;
}

const Component& ProfileContext::row(int i) const { return catalogueRow(s.designTable, static_cast<float>(i)); }

float ProfileContext::craftKind() const { return row(22).p1; }

void ProfileContext::writeLabel(std::string_view text) {
    // The field has a fixed width because readTitle expects the design name right after 16
    // characters.
    label = fixedText(text, profileLabelWidth);
    out.write(label);
}

const std::string& tableText(const std::vector<std::string>& names, float index) {
    return elementAt(names, static_cast<double>(index));
}

std::string hitText(float first, float second) { return trimmedNumberText(first) + "/" + trimmedNumberText(second); }

// A hull of 270 kl gives 18/45. A power plant of size 30 in it takes 30 * 18 / 270 = 2, shown as
// 2/4. The hull's first figure must be set before the shares, which are computed from it.
HitFigures hitFigures(const DesignState& s) {
    const float hull = s.hullCapacity;
    HitFigures h;
    h.hullFirst = roundedDown(F(D(hull) / 15));
    h.hullSecond = roundedDown(F(D(hull) / 6));
    h.powerFirst = hitShare(catalogueRow(s.designTable, 5).p2, h.hullFirst, hull);
    h.powerSecond = F(2 * D(h.powerFirst));
    h.drivesFirst = hitShare(catalogueRow(s.designTable, 7).kl, h.hullFirst, hull);
    h.drivesSecond = F(2 * D(h.drivesFirst));
    return h;
}

void writeTitleLine(ProfileContext& p) {
    p.writeLabel(upperCase(tableText(p.s.craftKindNames, p.craftKind())) + " ID:");
    p.write(fixedText(p.s.designName, designNameWidth));
    // readTitle locates the tech code by this exact text, blanks included.
    p.write("  TL ");
    p.write(numberToCode(p.s.techLevel));
    p.write("  ");
    // A negative total has no money text; the line still ends here.
    p.write(moneyText(p.s.totalCost));
    p.endLine();
}

void writeNotes(ProfileContext& p, const std::string& notesFileName) {
    std::optional<DosFile> opened = openFileIfThere(notesFileName);
    if (!opened) return;
    DosFile& notes = *opened;
    // Comes only after the file has been opened, so a design without notes gets no extra empty
    // line.
    p.endLine();
    while (!atEnd(notes)) {
        std::string line = readLine(notes);
        // Drops empty lines and lines of blanks; a line holding a tab is kept.
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        p.write(line);
        p.endLine();
    }
    closeFile(notes);
}

void writeCreditLine(ProfileContext& p, const std::string& date) {
    p.endLine();
    // creditDate looks for a line starting with "Craft designed by " and takes the date after its
    // last " on ", so both pieces of text have to stay.
    p.write("Craft designed by KORVANTE v");
    p.write(printedNumber(p.s.suiteVersion));
    p.write("  on ");
    p.write(dateText(date));
    p.endLine();
    p.endLine();
}

void composeProfile(const DesignState& s, const std::string& profileFileName, const std::string& date,
                    ProfileLines& out) {
    ProfileContext p(s, out);
    // Must come before the sections, since the context starts with all hit figures at zero.
    p.hits = hitFigures(s);
    writeTitleLine(p);
    writeHullSection(p);
    writePowerSection(p);
    writeDrivesSection(p);
    writeCommunicationsSection(p);
    writeSensorsSection(p);
    writeWeaponsSection(p);
    writeDefencesSection(p);
    writeControlSection(p);
    writeCrewSection(p);
    writeAccommodationSection(p);
    writeOtherSection(p);
    // The notes file shares the profile's name: "TANK.VHP" is paired with "TANK.VHN".
    writeNotes(p, withExtension(profileFileName, "VHN"));
    writeCreditLine(p, date);
}

std::string profileDescription(const DesignState& s) {
    std::string text = fixedText(s.designName, designNameWidth) + " TL" + numberToCode(s.techLevel) + " (";
    const float kind = catalogueRow(s.designTable, 22).p1;
    if (kind == 1) text += "V)";
    else if (kind == 2) text += "A)";
    else if (kind == 3) text += "H)";
    // Any value of designValid other than 1 reads "No".
    if (s.designValid == 1) text += std::string(" ") + checkMark;
    else text += " No";
    return text;
}

// Returns the name with the "VHP" extension even when the text went to the feeder file. The state
// is not const because the calculation works on it.
std::string writeProfileFiles(DesignState& s, std::string fileName, int feederFlag, CalcProgress& progress,
                              const std::function<void()>& redraw, WriteGroup* group, IndexLines* index) {
    fileName = withExtension(fileName, "VHP");
    calculateDesign(s, 0, progress);

    // The whole text is composed (notes read, date taken) before the output
    // is opened, so that a failure on the way leaves no half-written context
    // in the feeder file.
    const bool feeder = feederFlag == 1;
    FileTextLines text;
    ProfileLines out(text);
    // The heading and the links enclose the profile only in the feeder file; a profile file holds
    // the plain text.
    if (feeder) writeFeederContextHeading(s, out);
    composeProfile(s, fileName, todaysDateText(), out);
    if (feeder) writeFeederLinks(s, out);
    // Passes on a last piece of text without a line end; it has to run before the text is written.
    out.finish();

    // Appending keeps the contexts that are already in the feeder file.
    DosFile file = feeder ? openFile(s.qhRootDirectory + std::string(feederFileName), FileMode::Append)
                          : openFile(fileName, FileMode::Write);
    // The lines already carry their CR LF, so no further ending is added.
    writeText(file, text.text, Ending::None);
    closeFile(file, group);

    appendIndexEntry(s, group, index);
    // The callback is optional, and calling an empty std::function would throw.
    if (redraw) redraw();
    return fileName;
}

}  // namespace pd
