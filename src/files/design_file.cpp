#include "files/design_file.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "platform/dosfs.h"
#include "platform/write_group.h"
#include "format/numbers.h"
#include "design/reset.h"
#include "console/console.h"
#include "design/codes.h"
#include "format/whole.h"

namespace pd {

namespace {

// Counts above this are not a section of any design but a damaged file.
constexpr int largestCount = 10000;
// Found texts are quoted in messages up to this length.
constexpr std::size_t quotedLength = 40;

std::string messageOf(const std::string& fileName, int line, const std::string& expected,
                      const std::string& found) {
    std::string text = fileName;
    if (line > 0) text += " line " + std::to_string(line);
    text += ": ";
    if (!expected.empty()) text += "expected " + expected + ", found ";
    return text + found;
}

// A line of the file as a message shows it: cut, control characters as "?".
std::string quoted(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size() && i < quotedLength; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        shown += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    }
    if (text.size() > quotedLength) shown += "...";
    return "\"" + shown + "\"";
}

// What a value was read for, put into words only when it is not there.
struct Expected {
    std::string_view prefix;
    std::string_view what;
    std::string_view detail;
    std::string text() const { return std::string(prefix) + std::string(what) + std::string(detail); }
};

// Reads the values of one design file in order; every value that is missing
// or not of its kind throws DesignFileError.
struct ValueReader {
    DosFile& file;
    const std::string& fileName;

    [[noreturn]] void fail(int line, const Expected& expected, const std::string& found) const {
        throw DesignFileError(fileName, line, expected.text(), found);
    }

    void requireMore(const Expected& expected) {
        if (atEnd(file)) fail(lineNumber(file) + 1, expected, "the end of the file");
    }

    const std::string& value(const Expected& expected) {
        requireMore(expected);
        last = readValue(file);
        return last;
    }

    double numberValue(const Expected& expected) {
        const std::string& text = value(expected);
        std::optional<double> v = parseNumberValue(text);
        // A single holds no more than FLT_MAX; a number beyond is no design's
        // figure, and neither is NaN or an infinity ("NaN", "Inf"): they would
        // make every total that uses them the same.
        if (!v || !std::isfinite(*v) || std::fabs(*v) > FLT_MAX) fail(lineNumber(file), expected, quoted(text));
        return *v;
    }

    float single(std::string_view what, std::string_view detail = {}) {
        return static_cast<float>(numberValue({"a number for ", what, detail}));
    }

    int16_t integer(std::string_view what) {
        const Expected expected{"a whole number from -32768 to 32767 for ", what, {}};
        const std::optional<int> v = wholeWithin(numberValue(expected), INT16_MIN, INT16_MAX);
        if (!v) fail(lineNumber(file), expected, quoted(lastText()));
        return static_cast<int16_t>(*v);
    }

    // A section count, cut to the rows the array holds.
    int count(std::string_view section, int rows) {
        static const std::string prefix = "a count from 0 to " + std::to_string(largestCount) + " for the ";
        const Expected expected{prefix, section, {}};
        const std::optional<int> v = wholeWithin(numberValue(expected), 0, largestCount);
        if (!v) fail(lineNumber(file), expected, quoted(lastText()));
        return *v > rows ? rows : *v;
    }

    // An item: the line without its leading blanks, taken whole.
    std::string item(std::size_t width, std::string_view what, std::string_view detail = {}) {
        return fixedText(value({"a text for ", what, detail}), width);
    }

    // A line: the whole line, blanks included.
    std::string line(std::size_t width, std::string_view what, std::string_view detail = {}) {
        requireMore({"a text line for ", what, detail});
        return fixedText(readLine(file), width);
    }

    // The text of the value just read, for a message about it.
    const std::string& lastText() const { return last; }
    std::string last;
};

// The upper bound of an array: its last row.
template <typename T>
int upperBound(const std::vector<T>& rows) {
    return rows.empty() ? 0 : static_cast<int>(rows.size()) - 1;
}

void setCell(Table& table, int row, int column, float value) {
    if (row < 0 || row >= static_cast<int>(table.size())) return;
    auto& cells = table[static_cast<std::size_t>(row)];
    if (column < 0 || column >= static_cast<int>(cells.size())) return;
    cells[static_cast<std::size_t>(column)] = value;
}

float cellOf(const Table& table, int row, int column) {
    if (row < 0 || row >= static_cast<int>(table.size())) return 0;
    const auto& cells = table[static_cast<std::size_t>(row)];
    if (column < 0 || column >= static_cast<int>(cells.size())) return 0;
    return cells[static_cast<std::size_t>(column)];
}

std::string rowName(const char* section, int row) { return std::string(section) + " " + std::to_string(row); }

// Values 1 to 14 into `s`, which the reset has prepared.
void readValues(DesignState& s, ValueReader& in) {
    s.designName = fixedText(nulsToBlanks(in.item(designNameWidth, "the design name")), designNameWidth);
    s.techLevel = in.integer("the tech level");
    s.hullCapacity = in.single("the hull capacity");
    s.liftTons = in.single("the thrust or lift");
    s.powerOutput = in.single("the power output");

    int rows = in.count("design-table section", upperBound(s.designTable));
    for (int r = 1; r <= rows; ++r) {
        Component& c = s.designTable[static_cast<std::size_t>(r)];
        std::string what = rowName("design-table row", r);
        c.name = in.item(componentNameWidth, what, " name");
        c.code = in.item(1, what, " code");
        c.p1 = in.single(what, " p1");
        c.p2 = in.single(what, " p2");
        c.p3 = in.single(what, " p3");
        if (rows > 21) {
            c.p4 = in.single(what, " p4");
            c.p5 = in.single(what, " p5");
        }
        c.kl = in.single(what, " kl");
        c.tons = in.single(what, " tons");
        c.cost = in.single(what, " cost");
        c.mw = in.single(what, " mw");
    }

    rows = in.count("sensor section", upperBound(s.sensorCatalogue));
    for (int r = 1; r <= rows; ++r) s.sensorCatalogue[static_cast<std::size_t>(r)].p1 = in.single(rowName("sensor", r));
    rows = in.count("communicator section", upperBound(s.communicatorCatalogue));
    for (int r = 1; r <= rows; ++r)
        s.communicatorCatalogue[static_cast<std::size_t>(r)].p1 = in.single(rowName("communicator", r));

    rows = in.count("weapon section", upperBound(s.weaponList));
    for (int r = 1; r <= rows; ++r) {
        Weapon& w = s.weaponList[static_cast<std::size_t>(r)];
        std::string what = rowName("weapon", r);
        w.number = in.single(what, " number");
        w.name = in.line(weaponNameWidth, what, " name");
        w.kl = in.single(what, " kl");
        w.tons = in.single(what, " tons");
        w.cost = in.single(what, " cost");
        w.mw = in.single(what, " mw");
        w.pen = in.single(what, " pen");
        w.att = in.single(what, " att");
        w.damage = in.item(5, what, " damage");
        w.maxRange = in.item(4, what, " maximum range");
        w.rateOfFire = in.item(4, what, " rate of fire");
        w.signature = in.item(1, what, " signature");
        w.maxTargets = in.single(what, " maximum targets");
        w.danger = in.single(what, " danger");
        w.extra = in.single(what, " extra figure");
        for (std::size_t slot = 1; slot <= 4; ++slot)
            w.option[slot] = in.single(what + " option " + std::to_string(slot));
    }

    rows = in.count("environment section", upperBound(s.environmentCatalogue));
    for (int r = 1; r <= rows; ++r)
        s.environmentCatalogue[static_cast<std::size_t>(r)].p1 = in.single(rowName("environment item", r));

    int crewRows = upperBound(s.groundCrew) < 4 ? upperBound(s.groundCrew) : 4;
    rows = in.count("ground-crew section", crewRows);
    for (int r = 1; r <= rows; ++r) setCell(s.groundCrew, r, 2, in.single(rowName("ground-crew position", r)));

    rows = in.count("defence section", upperBound(s.defenceCatalogue));
    for (int r = 1; r <= rows; ++r) s.defenceCatalogue[static_cast<std::size_t>(r)].p1 = in.single(rowName("defence", r));

    // The aircraft and helicopter crew travels in row 33 only.
    if (s.designTable.size() > 33) {
        const Component& crew = s.designTable[33];
        const float figures[5] = {crew.p1, crew.p2, crew.p3, crew.p4, crew.p5};
        for (int i = 1; i <= 5; ++i) setCell(s.craftCrew, i, 2, figures[i - 1]);
    }

    // Older files end before the custom features or before the face armour.
    if (atEnd(in.file)) return;
    rows = in.count("custom-feature section", upperBound(s.customFeatureCatalogue));
    for (int r = 1; r <= rows; ++r) {
        Component& c = s.customFeatureCatalogue[static_cast<std::size_t>(r)];
        std::string what = rowName("custom feature", r);
        c.name = in.line(componentNameWidth, what, " name");
        c.code = in.item(1, what, " code");
        c.p1 = in.single(what, " p1");
        c.p2 = in.single(what, " p2");
        c.p3 = in.single(what, " p3");
        c.p4 = in.single(what, " p4");
        c.p5 = in.single(what, " p5");
        c.kl = in.single(what, " kl");
        c.tons = in.single(what, " tons");
        c.cost = in.single(what, " cost");
        c.mw = in.single(what, " mw");
    }
    if (atEnd(in.file)) return;
    for (int face = 1; face <= 6; ++face) {
        float armour = in.single(rowName("face armour", face));
        if (face < static_cast<int>(s.faceArmour.size())) s.faceArmour[static_cast<std::size_t>(face)] = armour;
    }
}

}  // namespace

DesignFileError::DesignFileError(std::string fileName_, int line_, std::string expected_, std::string found_)
    : std::runtime_error(messageOf(fileName_, line_, expected_, found_)),
      fileName(std::move(fileName_)),
      line(line_),
      expected(std::move(expected_)),
      found(std::move(found_)) {}

bool readDesignFile(DesignState& state, std::string name, CalcProgress& progress, const DesignFileChooser& choose) {
    if (!name.empty()) {
        if (name.find(".VHD") == std::string::npos) name += ".VHD";
        try {
            if (!fileExists(name)) return false;
        } catch (const PlatformError& e) {
            throw DesignFileError(name, 0, "", e.reason.empty() ? std::string(e.what()) : e.reason);
        }
    } else {
        if (choose) name = choose("Select load file", "A:\\", "VHD", "N");
        if (name.empty()) return false;
    }

    // The file is read into a copy, so that a file that breaks off or holds
    // something else than its values leaves the user's design as it was.
    DosFile file;
    try {
        file = openFile(name, FileMode::Read);
    } catch (const PlatformError& e) {
        throw DesignFileError(name, 0, "", e.reason.empty() ? std::string(e.what()) : e.reason);
    }
    DesignState loaded = state;
    resetDesign(loaded, [&progress](std::string_view text) { progress.line(text); });
    clearCarriedFigures(loaded);
    loaded.designFileName = name;
    try {
        ValueReader in{file, name, {}};
        readValues(loaded, in);
        closeFile(file);
    } catch (const PlatformError& e) {
        throw DesignFileError(name, 0, "", e.reason.empty() ? std::string(e.what()) : e.reason);
    }

    if (loaded.designTable.size() > 22 && loaded.designTable[22].p1 == 1) {
        const Component blank = loaded.designTable[0];
        for (std::size_t r = 23; r <= 33 && r < loaded.designTable.size(); ++r) loaded.designTable[r] = blank;
    }

    state = std::move(loaded);
    calculateDesign(state, 0, progress);
    state.designChanged = 0;
    return true;
}

bool readDesignFile(DesignState& state, std::string name, const DesignFileChooser& choose) {
    CalcProgress silent;
    return readDesignFile(state, std::move(name), silent, choose);
}

namespace {

// A value that is not a number (NaN, an infinity) is refused: the reader
// refuses it too, and a file that cannot be loaded back would replace one
// that can (the old file stays as it was).
void writeNumber(DosFile& f, const std::string& path, float v) {
    if (!std::isfinite(v))
        throw PlatformError("cannot write", path, "",
                            std::string("a value is ") + (std::isnan(v) ? "NaN" : "an infinity") +
                                ", which a design file cannot hold");
    writeText(f, printedNumber(v));
}
void writeWhole(DosFile& f, int v) { writeText(f, printedNumber(v)); }

// A text item at its width. A CR or LF inside it would split its line and
// leave a file that cannot be read back, so it is refused (the old file
// stays as it was).
void writeItem(DosFile& f, const std::string& path, const std::string& text, int width, const char* what) {
    std::string item = fixedText(text, width);
    if (item.find_first_of("\r\n") != std::string::npos)
        throw PlatformError("cannot write", path, "", std::string(what) + " holds a line end (CR or LF)");
    writeText(f, item);
}

}  // namespace

void writeDesignFile(const DesignState& s, const std::string& path, WriteGroup* group) {
    DosFile f = openFile(path, FileMode::Write);
    writeItem(f, path, s.designName, designNameWidth, "the design name");
    writeWhole(f, s.techLevel);
    writeNumber(f, path, s.hullCapacity);
    writeNumber(f, path, s.liftTons);
    writeNumber(f, path, s.powerOutput);

    int rows = upperBound(s.designTable);
    writeWhole(f, rows);
    for (int r = 1; r <= rows; ++r) {
        const Component& c = s.designTable[static_cast<std::size_t>(r)];
        writeItem(f, path, c.name, componentNameWidth, "a component name");
        writeItem(f, path, c.code, 1, "a component code");
        for (float v : {c.p1, c.p2, c.p3, c.p4, c.p5, c.kl, c.tons, c.cost, c.mw}) writeNumber(f, path, v);
    }

    rows = upperBound(s.sensorCatalogue);
    writeWhole(f, rows);
    for (int r = 1; r <= rows; ++r) writeNumber(f, path, s.sensorCatalogue[static_cast<std::size_t>(r)].p1);
    rows = upperBound(s.communicatorCatalogue);
    writeWhole(f, rows);
    for (int r = 1; r <= rows; ++r) writeNumber(f, path, s.communicatorCatalogue[static_cast<std::size_t>(r)].p1);

    rows = upperBound(s.weaponList);
    writeWhole(f, rows);
    for (int r = 1; r <= rows; ++r) {
        const Weapon& w = s.weaponList[static_cast<std::size_t>(r)];
        writeNumber(f, path, w.number);
        writeItem(f, path, w.name, weaponNameWidth, "a weapon name");
        for (float v : {w.kl, w.tons, w.cost, w.mw, w.pen, w.att}) writeNumber(f, path, v);
        writeItem(f, path, w.damage, 5, "a weapon's damage");
        writeItem(f, path, w.maxRange, 4, "a weapon's range");
        writeItem(f, path, w.rateOfFire, 4, "a weapon's rate of fire");
        writeItem(f, path, w.signature, 1, "a weapon's signature");
        for (float v : {w.maxTargets, w.danger, w.extra, w.option[1], w.option[2], w.option[3], w.option[4]})
            writeNumber(f, path, v);
    }

    rows = upperBound(s.environmentCatalogue);
    writeWhole(f, rows);
    for (int r = 1; r <= rows; ++r) writeNumber(f, path, s.environmentCatalogue[static_cast<std::size_t>(r)].p1);

    writeWhole(f, 4);
    for (int r = 1; r <= 4; ++r) writeNumber(f, path, cellOf(s.groundCrew, r, 2));

    rows = upperBound(s.defenceCatalogue);
    writeWhole(f, rows);
    for (int r = 1; r <= rows; ++r) writeNumber(f, path, s.defenceCatalogue[static_cast<std::size_t>(r)].p1);

    rows = upperBound(s.customFeatureCatalogue);
    writeWhole(f, rows);
    for (int r = 1; r <= rows; ++r) {
        const Component& c = s.customFeatureCatalogue[static_cast<std::size_t>(r)];
        writeItem(f, path, c.name, componentNameWidth, "a component name");
        writeItem(f, path, c.code, 1, "a component code");
        for (float v : {c.p1, c.p2, c.p3, c.p4, c.p5, c.kl, c.tons, c.cost, c.mw}) writeNumber(f, path, v);
    }

    for (std::size_t face = 1; face <= 6; ++face)
        writeNumber(f, path, face < s.faceArmour.size() ? s.faceArmour[face] : 0.0f);
    closeFile(f, group);
}

}  // namespace pd
