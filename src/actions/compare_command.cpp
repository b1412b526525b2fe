/*
 * Loads each design into its own copy of the start state, reduces it to a CompareFigures and
 * prints all of them together, as a table or as JSON. Both outputs walk the one list of figure
 * rows, so they share its order and its differences to the first design. The file list and the
 * figure list run in parallel: entry i of one belongs to entry i of the other. Design names stay
 * in CP437 until they are output, while file paths are taken as UTF-8 throughout.
 */
#include "actions/compare_command.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "actions/command_design.h"
#include "actions/library_html.h"
#include "actions/library_pictures.h"
#include "calc/limits.h"
#include "design/codes.h"
#include "handover/handover_json.h"
#include "platform/cp437.h"

namespace pd {

namespace {

constexpr std::size_t labelColumns = 17;
constexpr std::size_t narrowestColumn = 18;

// Cuts trailing blanks and NULs. The set is given with its length, 2, because a plain literal
// would end at its NUL. A name that is all padding becomes empty.
std::string unpadded(const std::string& name) {
    const std::size_t end = name.find_last_not_of(std::string_view(" \0", 2));
    return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

// A whole figure of the state (agility, defence DM, crew, the craft kind),
// or 0 for one that is no whole figure.
int wholeFigure(float v) {
    // The bound keeps the rounded value inside an int, and infinities and NaN are turned away
    // before the rounding; 2.5 gives 3, 2e9 gives 0.
    return std::isfinite(v) && std::fabs(v) < 1e9f ? static_cast<int>(std::lround(v)) : 0;
}

// Kinds 1 to 3 are shifted to indexes 0 to 2; the range test keeps any other kind, such as 0, from
// reading outside the words.
std::string kindWord(int kind) { return kind >= 1 && kind <= 3 ? std::string(craftKindWords[kind - 1]) : "?"; }

// One numeric row of the comparison: its label, its decimals, its figure.
struct FigureRow {
    const char* label;
    const char* key;
    int decimals;
    // Gives nullopt where the design has no such figure; the table then shows "-" and the JSON
    // null.
    std::function<std::optional<double>(const CompareFigures&)> value;
};

const std::vector<FigureRow>& figureRows() {
    // The order here is the order of the table rows and of the JSON members. A row added here
    // appears in both, and its key also in the "difference" object.
    static const std::vector<FigureRow> rows = {
        {"TL", "techLevel", 0, [](const CompareFigures& f) { return std::optional<double>(f.techLevel); }},
        {"Volume used (kl)", "usedKL", 2, [](const CompareFigures& f) { return std::optional<double>(f.usedKL); }},
        {"Capacity (kl)", "capacityKL", 2, [](const CompareFigures& f) { return std::optional<double>(f.capacityKL); }},
        {"Mass (tons)", "loadedTons", 2, [](const CompareFigures& f) { return std::optional<double>(f.loadedTons); }},
        {"Lift (tons)", "liftTons", 2,
         [](const CompareFigures& f) { return f.liftTons ? std::optional<double>(*f.liftTons) : std::nullopt; }},
        {"Power used (MW)", "powerUsedMW", 2,
         [](const CompareFigures& f) { return std::optional<double>(f.powerUsedMW); }},
        {"Power (MW)", "powerOutputMW", 2,
         [](const CompareFigures& f) { return std::optional<double>(f.powerOutputMW); }},
        {"Cost (Cr)", "cost", 0, [](const CompareFigures& f) { return std::optional<double>(f.cost); }},
        {"Speed (kph)", "maxSpeed", 1, [](const CompareFigures& f) { return std::optional<double>(f.maxSpeed); }},
        {"Agility", "agility", 0, [](const CompareFigures& f) { return std::optional<double>(f.agility); }},
        {"Defence DM", "defenceDM", 0, [](const CompareFigures& f) { return std::optional<double>(f.defenceDM); }},
        {"Crew", "crew", 0, [](const CompareFigures& f) { return std::optional<double>(f.crew); }},
    };
    return rows;
}

// A difference below half a unit of the last decimal shown counts as none: with 2 decimals the
// bound is 0.005, so 0.004 gives "(same)" and -0.02 gets a minus sign before its absolute value.
std::string differenceText(double difference, int decimals) {
    const double unit = std::pow(10.0, -decimals) / 2;
    if (std::fabs(difference) < unit) return "(same)";
    return std::string("(") + (difference > 0 ? "+" : "-") + figureText(std::fabs(difference), decimals) + ")";
}

// The words of `text` in lines of at most `width` columns (a longer word cut).
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
    // Counts bytes as columns, which holds for CP437 text but not for UTF-8, so a name has to be
    // wrapped before it is converted.
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end;
        if (word.empty()) break;
        // A word wider than the line first closes the line begun, then is cut into full-width
        // pieces; what remains goes on as an ordinary word.
        while (word.size() > width) {
            if (!line.empty()) lines.push_back(line), line.clear();
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        if (!line.empty() && line.size() + 1 + word.size() > width) lines.push_back(line), line.clear();
        line += (line.empty() ? "" : " ") + word;
    }
    // An empty text still gives one empty line, so the caller has a cell to print.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

// The columns of a UTF-8 text: one per character.
std::size_t columnsOf(std::string_view utf8) {
    // Bytes of the form 10xxxxxx continue a character and are not counted; a two-byte letter is
    // thus one column.
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string padded(std::string text, std::size_t width) {
    const std::size_t columns = columnsOf(text);
    if (columns < width) text.append(width - columns, ' ');
    return text;
}

// A host path (UTF-8) in lines of at most `width` columns, broken after a
// "/" where one is near enough.
std::vector<std::string> pathLines(const std::string& path, std::size_t width) {
    std::vector<std::string> lines;
    std::string rest = path;
    while (columnsOf(rest) > width) {
        std::size_t cut = 0;  // the byte after `width` columns
        // Stops at the first byte of the character after the last one that fits, so a cut does not
        // fall inside a multi-byte character.
        for (std::size_t columns = 0; cut < rest.size(); ++cut) {
            if ((static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80) continue;
            if (columns++ == width) break;
        }
        // The slash stays at the end of the line, and is used only if it leaves at least half the
        // width filled. With 18 plain characters, a last slash at index 8 cuts after 9 bytes; one
        // at index 7 is passed over and the cut stays at 18.
        const std::size_t slash = rest.rfind('/', cut - 1);
        if (slash != std::string::npos && slash + 1 >= cut / 2) cut = slash + 1;
        lines.push_back(rest.substr(0, cut));
        rest.erase(0, cut);
    }
    lines.push_back(rest);
    return lines;
}

// Narrowed to a single before it is written, differences included, though these are subtracted as
// doubles.
std::string jsonNumber(std::optional<double> v) {
    return v ? handover::singleText(static_cast<float>(*v)) : std::string("null");
}

}  // namespace

// Only reads the state, so the design must already be loaded and recalculated. Speed, agility,
// defence DM and craft kind come from rows of the design table, the rest from the state's own
// totals.
CompareFigures compareFigures(const DesignState& s) {
    CompareFigures f;
    f.name = unpadded(s.designName);
    const Component& drive = catalogueRow(s.designTable, 7);
    const Component& performance = catalogueRow(s.designTable, 9);
    f.craftKind = wholeFigure(catalogueRow(s.designTable, 22).p1);
    f.techLevel = s.techLevel;
    f.usedKL = s.totalKL;
    f.capacityKL = s.hullCapacity;
    f.loadedTons = s.totalTons;
    // Left unset for a ground vehicle, which also leaves out every lift difference to or from it.
    if (f.craftKind != 1) f.liftTons = s.liftTons;
    f.powerUsedMW = s.totalMW;
    f.powerOutputMW = s.powerOutput;
    f.cost = s.totalCost;
    f.maxSpeed = drive.p3;
    f.agility = performance.p3;
    f.defenceDM = performance.p2;
    // Any kind but 1 takes the craft crew table, an unknown kind 0 included.
    f.crew = tableCell(f.craftKind == 1 ? s.groundCrew : s.craftCrew, 0, 0);
    f.valid = brokenLimits(s).empty();
    f.settled = s.settling.settled();
    return f;
}

std::vector<std::string> compareLines(const std::vector<std::string>& files, const std::vector<CompareFigures>& f) {
    // The cells of each row as the terminal shows them (UTF-8).
    std::vector<std::pair<std::string, std::vector<std::string>>> rows;
    // Calls `cellOf` for every design before it returns, so the callers' lambdas may capture loop
    // variables by reference.
    auto add = [&](const std::string& label, std::function<std::string(std::size_t)> cellOf) {
        std::vector<std::string> cells;
        for (std::size_t i = 0; i < f.size(); ++i) cells.push_back(utf8Text(cellOf(i)));
        rows.emplace_back(label, std::move(cells));
    };
    add("Kind", [&](std::size_t i) { return kindWord(f[i].craftKind); });
    for (const FigureRow& row : figureRows()) {
        add(row.label, [&](std::size_t i) -> std::string {
            const std::optional<double> v = row.value(f[i]);
            if (!v) return "-";
            std::string cell = figureText(v, row.decimals);
            // Compared through a string_view, so that the characters are compared and not the
            // pointers.
            if (row.key == std::string_view("techLevel")) cell += " (" + numberToCode(*v) + ")";
            const std::optional<double> first = row.value(f[0]);
            // The first column has no difference, nor has any column when the first design lacks
            // the figure. A mass of 12.5 against a first of 10 is followed by a difference of
            // +2.5.
            if (i > 0 && first) cell += " " + differenceText(*v - *first, row.decimals);
            return cell;
        });
    }
    add("Valid", [&](std::size_t i) { return std::string(f[i].valid ? "yes" : "no"); });
    // The row appears only when at least one design did not settle.
    if (std::any_of(f.begin(), f.end(), [](const CompareFigures& d) { return !d.settled; }))
        add("Settles", [&](std::size_t i) { return std::string(f[i].settled ? "yes" : "no (goes round)"); });

    // The widths come from the figure rows alone and must be final before the files and names are
    // wrapped to them; a long path thus grows downwards and does not widen its column.
    std::vector<std::size_t> widths(f.size(), narrowestColumn);
    for (const auto& row : rows)
        for (std::size_t i = 0; i < f.size(); ++i) widths[i] = std::max(widths[i], columnsOf(row.second[i]));

    // The last cell is not padded and trailing blanks are cut, so no line ends in spaces.
    auto line = [&](const std::string& label, const std::vector<std::string>& cells) {
        std::string text = padded(label, labelColumns);
        for (std::size_t i = 0; i < cells.size(); ++i)
            text += (i ? "  " : "") + padded(cells[i], i + 1 < cells.size() ? widths[i] : 0);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    std::vector<std::string> lines;
    // The file and the name, each over as many lines as it needs.
    for (int part = 0; part < 2; ++part) {
        std::vector<std::vector<std::string>> wraps;
        std::size_t height = 1;
        for (std::size_t i = 0; i < f.size(); ++i) {
            std::vector<std::string> cells = pathLines(files[i], widths[i]);  // the user's own text
            if (part == 1) {
                // Replaces the path cells made above: the name is wrapped as CP437, then each
                // piece is converted.
                cells = wrapped(f[i].name, widths[i]);
                for (std::string& c : cells) c = utf8Text(c);
            }
            wraps.push_back(std::move(cells));
            height = std::max(height, wraps.back().size());
        }
        for (std::size_t k = 0; k < height; ++k) {
            std::vector<std::string> cells;
            // A design with fewer lines than the tallest gets blank cells, which keeps the later
            // columns in place.
            for (const auto& w : wraps) cells.push_back(k < w.size() ? w[k] : "");
            lines.push_back(line(k == 0 ? (part == 0 ? "File" : "Name") : "", cells));
        }
    }
    for (const auto& [label, cells] : rows) lines.push_back(line(label, cells));
    return lines;
}

std::string compareJson(const std::vector<std::string>& files, const std::vector<CompareFigures>& f) {
    std::string json = "[";
    for (std::size_t i = 0; i < f.size(); ++i) {
        const CompareFigures& d = f[i];
        json += (i ? ",\n  " : "\n  ") + std::string("{\"file\": ") + handover::jsonString(files[i]) +
                ", \"name\": " + handover::jsonString(cp437ToUtf8(d.name)) + ", \"kind\": " +
                std::to_string(d.craftKind) + ", \"kindName\": " + handover::jsonString(kindWord(d.craftKind)) +
                ", \"techCode\": " + handover::jsonString(numberToCode(d.techLevel));
        // Collected in the same pass as the figures and appended after them as one nested object.
        // The first design's own differences are 0, or null where it has no figure.
        std::string difference;
        for (const FigureRow& row : figureRows()) {
            const std::optional<double> v = row.value(d);
            json += ", \"" + std::string(row.key) + "\": " + jsonNumber(v);
            const std::optional<double> first = row.value(f[0]);
            difference += (difference.empty() ? "" : ", ") + std::string("\"") + row.key + "\": " +
                          jsonNumber(v && first ? std::optional<double>(*v - *first) : std::nullopt);
        }
        json += std::string(", \"valid\": ") + (d.valid ? "true" : "false") + ", \"settled\": " +
                (d.settled ? "true" : "false") + ", \"difference\": {" + difference + "}}";
    }
    // With no designs the result is "[]" and a line end, still a valid array.
    return json + (f.empty() ? "]\n" : "\n]\n");
}

int compareCommand(const std::optional<std::string>& stateFile, bool json, const std::vector<std::string>& designs,
                   std::ostream& out, std::ostream& err) {
    std::optional<DesignState> start = commandState(stateFile, err);
    if (!start) return 2;
    std::vector<std::string> files;
    std::vector<CompareFigures> figures;
    bool trouble = false;
    for (const std::string& design : designs) {
        DesignState state = *start;
        if (!loadCommandDesign(state, design, err)) {
            trouble = true;
            continue;
        }
        // Both lists grow together and only after a successful load. If the first file fails, the
        // next one that loads becomes the base of the differences.
        files.push_back(design);
        figures.push_back(compareFigures(state));
    }
    if (json) {
        // Printed even when nothing loaded, so a reader of the JSON still gets an array; the table
        // is left out in that case.
        out << compareJson(files, figures);
    } else if (!figures.empty()) {
        for (const std::string& line : compareLines(files, figures)) out << line << "\n";
    }
    out.flush();
    return trouble ? 2 : 0;
}

}  // namespace pd
