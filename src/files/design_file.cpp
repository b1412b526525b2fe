#include "files/design_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/dosfs.h"
#include "platform/write_group.h"
#include "format/numbers.h"
#include "design/reset.h"
#include "console/console.h"
#include "design/codes.h"
#include "format/texts.h"
#include "format/whole.h"

namespace pd {

namespace {

// Counts above this are not a section of any design but a damaged file.
constexpr int largestCount = 10000;
// Found texts are quoted in messages up to this length.
constexpr std::size_t quotedLength = 40;

// A zero on its line, as the writer puts it: most of the values of a design
// file. The writer puts it and the reader takes it without a conversion; the
// reader knows it by one comparison of its first four bytes and one of the
// line end.
constexpr std::string_view zeroLine = " 0 \r\n";
constexpr std::uint32_t zeroLineHead = std::bit_cast<std::uint32_t>(std::array<char, 4>{' ', '0', ' ', '\r'});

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

// What a value is read for, put into words only when it is not there:
// "the tech level", "design-table row 5 name", "weapon 2 option 1".
struct What {
    What(std::string_view name_, int row_ = 0, std::string_view detail_ = {})
        : name(name_), row(row_), detail(detail_) {}
    std::string_view name;
    int row;  // the row after the name; 0: none
    std::string_view detail;
    std::string text() const {
        std::string t(name);
        if (row > 0) t += " " + std::to_string(row);
        return t += detail;
    }
};

// The values of a file, in the order the walk over its sections takes them.
struct ValueTape {
    std::vector<float> singles;
    std::vector<int> wholes;  // whole numbers, counts and "more follows" marks
    std::vector<std::string_view> texts;
    void clear() {
        singles.clear();
        wholes.clear();
        texts.clear();
    }
};

// The first pass over a file: takes its text line by line, checks every
// value for its kind and notes it on the tape; it changes no state. A value
// that is missing or not of its kind throws DesignFileError.
class ParsePass {
public:
    static constexpr bool writes = false;

    // The text is a string's, so that a NUL ends it (see valueOf).
    ParsePass(const std::string& text, const std::string& fileName, ValueTape& tape)
        : pos_(text.data()), end_(text.data() + text.size()), fileName_(fileName), tape_(tape) {}

    float single(const What& what) {
        const float v = static_cast<float>(number("a number for ", what));
        tape_.singles.push_back(v);
        return v;
    }

    int16_t integer(const What& what) {
        constexpr std::string_view prefix = "a whole number from -32768 to 32767 for ";
        const std::optional<int> v = wholeWithin(number(prefix, what), INT16_MIN, INT16_MAX);
        if (!v) fail(line_, prefix, what, valueOf(last_));
        tape_.wholes.push_back(*v);
        return static_cast<int16_t>(*v);
    }

    // A section count, cut to the rows the array holds.
    int count(const What& section, int rows) {
        static const std::string prefix = "a count from 0 to " + std::to_string(largestCount) + " for the ";
        const std::optional<int> v = wholeWithin(number(prefix, section), 0, largestCount);
        if (!v) fail(line_, prefix, section, valueOf(last_));
        const int n = std::min(*v, rows);
        tape_.wholes.push_back(n);
        return n;
    }

    // An item: the line without its leading blanks, taken whole.
    std::string_view item(const What& what) {
        requireMore("a text for ", what);
        return text(valueOf(nextLine()));
    }

    // A line: the whole line, blanks included.
    std::string_view line(const What& what) {
        requireMore("a text line for ", what);
        return text(nextLine());
    }

    // Whether the file goes on (older files end before their later sections).
    bool more() {
        const bool goesOn = pos_ < end_;
        tape_.wholes.push_back(goesOn ? 1 : 0);
        return goesOn;
    }

    template <typename T, typename V>
    void set(T&, V) {}
    void setText(std::string&, std::string_view, std::size_t) {}

private:
    // The text not yet taken: [pos_, end_).
    const char* pos_;
    const char* end_;
    int line_ = 0;
    const std::string& fileName_;
    ValueTape& tape_;
    std::string_view last_;  // the line of the last number, without its line end

    // A value that is not of its kind, with its line's text quoted, or one
    // that is missing. The error is made whole before it is thrown, so that
    // no text of it is left to destroy on the way out of the walk (each one
    // would stop the unwinding in its frame).
    [[noreturn]] void fail(int line, std::string_view prefix, const What& what, std::string_view text) const {
        throw notOfItsKind(line, prefix, what, text);
    }
    void requireMore(std::string_view prefix, const What& what) const {
        if (pos_ >= end_) throw missing(prefix, what);
    }
    DesignFileError notOfItsKind(int line, std::string_view prefix, const What& what, std::string_view text) const {
        return DesignFileError(fileName_, line, std::string(prefix) + what.text(), quoted(text));
    }
    DesignFileError missing(std::string_view prefix, const What& what) const {
        return DesignFileError(fileName_, line_ + 1, std::string(prefix) + what.text(), "the end of the file");
    }

    // The characters up to the next line end (CR LF or LF), without it; a
    // last line without line end is still a line.
    std::string_view nextLine() {
        const auto* lf = static_cast<const char*>(std::memchr(pos_, '\n', static_cast<std::size_t>(end_ - pos_)));
        const char* start = pos_;
        const char* stop = lf ? lf : end_;
        pos_ = lf ? lf + 1 : end_;
        if (stop != start && stop[-1] == '\r') --stop;
        ++line_;
        return {start, static_cast<std::size_t>(stop - start)};
    }

    // Past the line end that starts at p (LF, CR LF, or a CR or nothing at
    // the end of the text); nullptr when p holds anything else.
    const char* pastLineEnd(const char* p) const {
        if (p == end_) return p;
        if (*p == '\n') return p + 1;
        if (*p == '\r' && (p + 1 == end_ || p[1] == '\n')) return p + 1 == end_ ? end_ : p + 2;
        return nullptr;
    }

    // The line without its leading blanks. The blanks are counted by the
    // library's scan, which stops at the line's end at the latest: every
    // line is a view into the file's text, which a NUL ends.
    static std::string_view valueOf(std::string_view l) {
        if (l.empty()) return l;
        const std::size_t blanks = std::min(std::strspn(l.data(), " \t"), l.size());
        return {l.data() + blanks, l.size() - blanks};
    }

    std::string_view text(std::string_view t) {
        tape_.texts.push_back(t);
        return t;
    }

    double number(std::string_view prefix, const What& what) {
        requireMore(prefix, what);
        if (end_ - pos_ >= static_cast<std::ptrdiff_t>(zeroLine.size())) {
            std::uint32_t head;
            std::memcpy(&head, pos_, sizeof head);
            if (head == zeroLineHead && pos_[4] == '\n') {
                last_ = std::string_view(pos_, 3);
                pos_ += zeroLine.size();
                ++line_;
                return 0;
            }
        }
        // Nearly every other value is a plain decimal alone on its line: it is read
        // in one pass up to the line end, as the general reading would.
        const char* start = pos_;
        double plain = 0;
        if (const char* after = scanPlainDecimal(start, end_, plain)) {
            if (const char* next = pastLineEnd(after)) {
                last_ = std::string_view(start, static_cast<std::size_t>(after - start));
                pos_ = next;
                ++line_;
                return plain;
            }
        }
        last_ = nextLine();
        const std::string_view value = valueOf(last_);
        const std::optional<double> v = parseNumberValue(value);
        // A single holds no more than FLT_MAX; a number beyond is no design's
        // figure, and neither is NaN or an infinity ("NaN", "Inf"): they would
        // make every total that uses them the same.
        if (!v || !std::isfinite(*v) || std::fabs(*v) > FLT_MAX) fail(line_, prefix, what, value);
        return *v;
    }
};

// The second pass: the same walk takes the values from the tape and puts
// them into the state.
class ApplyPass {
public:
    static constexpr bool writes = true;

    // The walk takes the values in the order the first pass noted them, and
    // exactly as many.
    explicit ApplyPass(const ValueTape& tape)
        : single_(tape.singles.data()), whole_(tape.wholes.data()), text_(tape.texts.data()) {}

    float single(const What&) { return *single_++; }
    int16_t integer(const What&) { return static_cast<int16_t>(*whole_++); }
    int count(const What&, int) { return *whole_++; }
    std::string_view item(const What&) { return *text_++; }
    std::string_view line(const What&) { return *text_++; }
    bool more() { return *whole_++ != 0; }

    template <typename T, typename V>
    void set(T& target, V value) {
        target = value;
    }
    // The text at its width, cut or padded with blanks, in the target's own room.
    void setText(std::string& target, std::string_view text, std::size_t width) {
        target.assign(text.data(), std::min(text.size(), width));
        target.resize(width, ' ');
    }

private:
    const float* single_;
    const int* whole_;
    const std::string_view* text_;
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

// The values 1 to 14 of a file, section by section. The sizes of the
// state's arrays cut the counts; only a pass that writes changes the state,
// which the reset has prepared.
template <class Pass>
void walkValues(DesignState& s, Pass& in) {
    in.setText(s.designName, in.item({"the design name"}), designNameWidth);
    if constexpr (Pass::writes) std::replace(s.designName.begin(), s.designName.end(), '\0', ' ');
    in.set(s.techLevel, in.integer({"the tech level"}));
    in.set(s.hullCapacity, in.single({"the hull capacity"}));
    in.set(s.liftTons, in.single({"the thrust or lift"}));
    in.set(s.powerOutput, in.single({"the power output"}));

    int rows = in.count({"design-table section"}, upperBound(s.designTable));
    for (int r = 1; r <= rows; ++r) {
        Component& c = s.designTable[static_cast<std::size_t>(r)];
        constexpr std::string_view row = "design-table row";
        in.setText(c.name, in.item({row, r, " name"}), componentNameWidth);
        in.setText(c.code, in.item({row, r, " code"}), 1);
        in.set(c.p1, in.single({row, r, " p1"}));
        in.set(c.p2, in.single({row, r, " p2"}));
        in.set(c.p3, in.single({row, r, " p3"}));
        if (rows > 21) {
            in.set(c.p4, in.single({row, r, " p4"}));
            in.set(c.p5, in.single({row, r, " p5"}));
        }
        in.set(c.kl, in.single({row, r, " kl"}));
        in.set(c.tons, in.single({row, r, " tons"}));
        in.set(c.cost, in.single({row, r, " cost"}));
        in.set(c.mw, in.single({row, r, " mw"}));
    }

    rows = in.count({"sensor section"}, upperBound(s.sensorCatalogue));
    for (int r = 1; r <= rows; ++r) in.set(s.sensorCatalogue[static_cast<std::size_t>(r)].p1, in.single({"sensor", r}));
    rows = in.count({"communicator section"}, upperBound(s.communicatorCatalogue));
    for (int r = 1; r <= rows; ++r)
        in.set(s.communicatorCatalogue[static_cast<std::size_t>(r)].p1, in.single({"communicator", r}));

    rows = in.count({"weapon section"}, upperBound(s.weaponList));
    for (int r = 1; r <= rows; ++r) {
        Weapon& w = s.weaponList[static_cast<std::size_t>(r)];
        constexpr std::string_view weapon = "weapon";
        in.set(w.number, in.single({weapon, r, " number"}));
        in.setText(w.name, in.line({weapon, r, " name"}), weaponNameWidth);
        in.set(w.kl, in.single({weapon, r, " kl"}));
        in.set(w.tons, in.single({weapon, r, " tons"}));
        in.set(w.cost, in.single({weapon, r, " cost"}));
        in.set(w.mw, in.single({weapon, r, " mw"}));
        in.set(w.pen, in.single({weapon, r, " pen"}));
        in.set(w.att, in.single({weapon, r, " att"}));
        in.setText(w.damage, in.item({weapon, r, " damage"}), 5);
        in.setText(w.maxRange, in.item({weapon, r, " maximum range"}), 4);
        in.setText(w.rateOfFire, in.item({weapon, r, " rate of fire"}), 4);
        in.setText(w.signature, in.item({weapon, r, " signature"}), 1);
        in.set(w.maxTargets, in.single({weapon, r, " maximum targets"}));
        in.set(w.danger, in.single({weapon, r, " danger"}));
        in.set(w.extra, in.single({weapon, r, " extra figure"}));
        constexpr std::string_view options[] = {"", " option 1", " option 2", " option 3", " option 4"};
        for (std::size_t slot = 1; slot <= 4; ++slot) in.set(w.option[slot], in.single({weapon, r, options[slot]}));
    }

    rows = in.count({"environment section"}, upperBound(s.environmentCatalogue));
    for (int r = 1; r <= rows; ++r)
        in.set(s.environmentCatalogue[static_cast<std::size_t>(r)].p1, in.single({"environment item", r}));

    int crewRows = upperBound(s.groundCrew) < 4 ? upperBound(s.groundCrew) : 4;
    rows = in.count({"ground-crew section"}, crewRows);
    for (int r = 1; r <= rows; ++r) {
        const float position = in.single({"ground-crew position", r});
        if constexpr (Pass::writes) setCell(s.groundCrew, r, 2, position);
    }

    rows = in.count({"defence section"}, upperBound(s.defenceCatalogue));
    for (int r = 1; r <= rows; ++r) in.set(s.defenceCatalogue[static_cast<std::size_t>(r)].p1, in.single({"defence", r}));

    // The aircraft and helicopter crew travels in row 33 only.
    if constexpr (Pass::writes) {
        if (s.designTable.size() > 33) {
            const Component& crew = s.designTable[33];
            const float figures[5] = {crew.p1, crew.p2, crew.p3, crew.p4, crew.p5};
            for (int i = 1; i <= 5; ++i) setCell(s.craftCrew, i, 2, figures[i - 1]);
        }
    }

    // Older files end before the custom features or before the face armour.
    if (!in.more()) return;
    rows = in.count({"custom-feature section"}, upperBound(s.customFeatureCatalogue));
    for (int r = 1; r <= rows; ++r) {
        Component& c = s.customFeatureCatalogue[static_cast<std::size_t>(r)];
        constexpr std::string_view feature = "custom feature";
        in.setText(c.name, in.line({feature, r, " name"}), componentNameWidth);
        in.setText(c.code, in.item({feature, r, " code"}), 1);
        in.set(c.p1, in.single({feature, r, " p1"}));
        in.set(c.p2, in.single({feature, r, " p2"}));
        in.set(c.p3, in.single({feature, r, " p3"}));
        in.set(c.p4, in.single({feature, r, " p4"}));
        in.set(c.p5, in.single({feature, r, " p5"}));
        in.set(c.kl, in.single({feature, r, " kl"}));
        in.set(c.tons, in.single({feature, r, " tons"}));
        in.set(c.cost, in.single({feature, r, " cost"}));
        in.set(c.mw, in.single({feature, r, " mw"}));
    }
    if (!in.more()) return;
    for (int face = 1; face <= 6; ++face) {
        const float armour = in.single({"face armour", face});
        if constexpr (Pass::writes)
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
    if (!readDesignValues(state, std::move(name), progress, choose)) return false;
    calculateDesign(state, 0, progress);
    state.designChanged = 0;
    return true;
}

bool readDesignValues(DesignState& state, std::string name, CalcProgress& progress, const DesignFileChooser& choose) {
    if (!name.empty()) {
        if (name.find(".VHD") == std::string::npos) name += ".VHD";
    } else {
        if (choose) name = choose("Select load file", "A:\\", "VHD", "N");
        if (name.empty()) return false;
    }

    // The whole text is read and every value checked before the state
    // changes, so that a file that breaks off or holds something else than
    // its values leaves the user's design as it was.
    // The text is kept from one read to the next, so that loading design
    // after design allocates it once.
    thread_local std::string text;
    try {
        std::optional<DosFile> file = openFileIfThere(name);
        if (!file) return false;
        readRest(*file, text);
        closeFile(*file);
    } catch (const PlatformError& e) {
        throw DesignFileError(name, 0, "", e.reason.empty() ? std::string(e.what()) : e.reason);
    }
    progress.line(resetLine);
    thread_local ValueTape tape;
    tape.clear();
    ParsePass parse(text, name, tape);
    walkValues(state, parse);

    resetDesign(state);
    clearCarriedFigures(state);
    state.designFileName = name;
    ApplyPass apply(tape);
    walkValues(state, apply);
    if (state.designTable.size() > 22 && state.designTable[22].p1 == 1) {
        const Component& blank = state.designTable[0];
        for (std::size_t r = 23; r <= 33 && r < state.designTable.size(); ++r) state.designTable[r] = blank;
    }
    state.designChanged = 0;
    return true;
}

std::string readDesignName(const std::string& path) {
    std::string text;
    try {
        DosFile file = openFile(path, FileMode::Read);
        text = readLine(file);
        closeFile(file);
    } catch (const PlatformError& e) {
        throw DesignFileError(path, 0, "", e.reason.empty() ? std::string(e.what()) : e.reason);
    }
    // The name is the file's first value, taken as the reader takes it.
    ValueTape tape;
    ParsePass parse(text, path, tape);
    std::string name = fixedText(std::string(parse.item({"the design name"})), designNameWidth);
    std::replace(name.begin(), name.end(), '\0', ' ');
    return name;
}

bool readDesignFile(DesignState& state, std::string name, const DesignFileChooser& choose) {
    CalcProgress silent;
    return readDesignFile(state, std::move(name), silent, choose);
}

namespace {

// The text of a design file, made in one buffer and written at once: each
// line is put straight into the buffer, which grows only when a line would
// not fit in what is left of it. The buffer is kept from one write to the
// next, so that a run of saves allocates it once.
struct DesignText {
    const std::string& path;
    std::string& text;
    // The end of what is made and the end of the buffer.
    char* at = text.data();
    char* end = text.data() + text.size();

    // Room for `length` more characters after what is made.
    char* room(std::size_t length) {
        if (static_cast<std::size_t>(end - at) < length) grow(length);
        return at;
    }
    std::string_view made() const { return {text.data(), static_cast<std::size_t>(at - text.data())}; }

    // A value that is not a number (NaN, an infinity) is refused: the reader
    // refuses it too, and a file that cannot be loaded back would replace one
    // that can (the old file stays as it was).
    void number(float v) {
        if (v == 0) return line(zeroLine);  // -0 is written as 0
        if (!std::isfinite(v))
            throw PlatformError("cannot write", path, "",
                                std::string("a value is ") + (std::isnan(v) ? "NaN" : "an infinity") +
                                    ", which a design file cannot hold");
        char* out = room(printedNumberRoom + 2);
        endLine(out, putPrintedNumber(out, v));
    }
    void whole(int v) {
        if (v == 0) return line(zeroLine);
        char* out = room(printedNumberRoom + 2);
        endLine(out, putPrintedNumber(out, v));
    }

    // A text item at its width. A CR or LF inside it would split its line and
    // leave a file that cannot be read back, so it is refused (the old file
    // stays as it was).
    void item(std::string_view value, std::size_t width, const char* what) {
        const std::string_view kept(value.data(), std::min(value.size(), width));
        char* out = room(width + 2);
        if (holdsLineEnd(kept))
            throw PlatformError("cannot write", path, "", std::string(what) + " holds a line end (CR or LF)");
        if (!kept.empty()) std::memcpy(out, kept.data(), kept.size());
        std::memset(out + kept.size(), ' ', width - kept.size());
        endLine(out, width);
    }

private:
    void grow(std::size_t length) {
        const auto used = static_cast<std::size_t>(at - text.data());
        text.resize(std::max(2 * text.size(), used + length));
        at = text.data() + used;
        end = text.data() + text.size();
    }

    // A whole line, its line end included.
    void line(std::string_view whole) {
        std::memcpy(room(whole.size()), whole.data(), whole.size());
        at += whole.size();
    }

    // The line of `length` characters at `out` ends with CR LF.
    void endLine(char* out, std::size_t length) {
        out += length;
        out[0] = '\r';
        out[1] = '\n';
        at = out + 2;
    }
};

}  // namespace

void writeDesignFile(const DesignState& s, const std::string& path, WriteGroup* group) {
    DosFile f = openFile(path, FileMode::Write);
    thread_local std::string buffer(8192, '\0');
    DesignText out{path, buffer};
    out.item(s.designName, designNameWidth, "the design name");
    out.whole(s.techLevel);
    out.number(s.hullCapacity);
    out.number(s.liftTons);
    out.number(s.powerOutput);

    int rows = upperBound(s.designTable);
    out.whole(rows);
    for (int r = 1; r <= rows; ++r) {
        const Component& c = s.designTable[static_cast<std::size_t>(r)];
        out.item(c.name, componentNameWidth, "a component name");
        out.item(c.code, 1, "a component code");
        for (float v : {c.p1, c.p2, c.p3, c.p4, c.p5, c.kl, c.tons, c.cost, c.mw}) out.number(v);
    }

    rows = upperBound(s.sensorCatalogue);
    out.whole(rows);
    for (int r = 1; r <= rows; ++r) out.number(s.sensorCatalogue[static_cast<std::size_t>(r)].p1);
    rows = upperBound(s.communicatorCatalogue);
    out.whole(rows);
    for (int r = 1; r <= rows; ++r) out.number(s.communicatorCatalogue[static_cast<std::size_t>(r)].p1);

    rows = upperBound(s.weaponList);
    out.whole(rows);
    for (int r = 1; r <= rows; ++r) {
        const Weapon& w = s.weaponList[static_cast<std::size_t>(r)];
        out.number(w.number);
        out.item(w.name, weaponNameWidth, "a weapon name");
        for (float v : {w.kl, w.tons, w.cost, w.mw, w.pen, w.att}) out.number(v);
        out.item(w.damage, 5, "a weapon's damage");
        out.item(w.maxRange, 4, "a weapon's range");
        out.item(w.rateOfFire, 4, "a weapon's rate of fire");
        out.item(w.signature, 1, "a weapon's signature");
        for (float v : {w.maxTargets, w.danger, w.extra, w.option[1], w.option[2], w.option[3], w.option[4]})
            out.number(v);
    }

    rows = upperBound(s.environmentCatalogue);
    out.whole(rows);
    for (int r = 1; r <= rows; ++r) out.number(s.environmentCatalogue[static_cast<std::size_t>(r)].p1);

    out.whole(4);
    for (int r = 1; r <= 4; ++r) out.number(cellOf(s.groundCrew, r, 2));

    rows = upperBound(s.defenceCatalogue);
    out.whole(rows);
    for (int r = 1; r <= rows; ++r) out.number(s.defenceCatalogue[static_cast<std::size_t>(r)].p1);

    rows = upperBound(s.customFeatureCatalogue);
    out.whole(rows);
    for (int r = 1; r <= rows; ++r) {
        const Component& c = s.customFeatureCatalogue[static_cast<std::size_t>(r)];
        out.item(c.name, componentNameWidth, "a component name");
        out.item(c.code, 1, "a component code");
        for (float v : {c.p1, c.p2, c.p3, c.p4, c.p5, c.kl, c.tons, c.cost, c.mw}) out.number(v);
    }

    for (std::size_t face = 1; face <= 6; ++face) out.number(face < s.faceArmour.size() ? s.faceArmour[face] : 0.0f);
    writeText(f, out.made(), Ending::None);
    closeFile(f, group);
}

}  // namespace pd
