/*
 * Turns a design state into four flat lists and back by sending two visitors through the same
 * layout walk. Collector appends each value it is shown, and Filler takes the next value from the
 * matching table and writes it into the state. Neither stores a field's name, so a value is found
 * by its position alone: a change to what one visitor notes needs the same change in the other.
 * The state's own unknown keys come after the walk on both sides.
 */
#include "handover/layout_values.h"

#include <bit>
#include <stdexcept>

#include "handover/handover_layout.h"

namespace pd::handover {

namespace {

// Keeping the bits brings a float back exactly: 1.0f is held as 0x3F800000, and -0.0f stays
// distinct from 0.0f.
std::uint32_t bitsOf(float v) { return std::bit_cast<std::uint32_t>(v); }

// Walks a state and notes its values.
class Collector {
public:
    LayoutValueLists out;

    void number(const char*, float v) { out.singleBits.push_back(bitsOf(v)); }
    void integer(const char*, std::int16_t v) { out.wholes.push_back(v); }
    void text(const char*, const std::string& v) { out.texts.push_back(v); }
    void fixedText(const char*, const std::string& v, std::size_t) { out.texts.push_back(v); }
    void numbers(const char*, const std::vector<float>& v) { singles(v.data(), v.size(), true); }
    // N belongs to the type, so no length is noted. Filler takes none here either; a length on one
    // side only would shift all later ones.
    template <std::size_t N>
    void numberArray(const char*, const std::array<float, N>& v) { singles(v.data(), N, false); }
    void texts(const char*, const std::vector<std::string>& v) {
        length(v.size());
        out.texts.insert(out.texts.end(), v.begin(), v.end());
    }
    // Row lengths follow the row count, so rows may differ: rows of 2 and 3 values note the
    // lengths 2, 2, 3.
    void table(const char* key, const Table& rows) {
        length(rows.size());
        for (const auto& row : rows) numbers(key, row);
    }
    void nameGrid(const char* key, const NameGrid& rows) {
        length(rows.size());
        for (const auto& row : rows) texts(key, row);
    }
    void components(const char*, const std::vector<Component>& rows) {
        records(rows, [](Collector& c, const Component& r) { visitComponent(c, r); });
    }
    void weapons(const char*, const std::vector<Weapon>& rows) {
        records(rows, [](Collector& c, const Weapon& r) { visitWeapon(c, r); });
    }
    // The length counts pairs, not texts: two unknown keys note length 2 and four texts, each key
    // before its value.
    void unknownKeys(const UnknownKeys& unknown) {
        length(unknown.size());
        for (const auto& [key, value] : unknown) {
            out.texts.push_back(key);
            out.texts.push_back(value);
        }
    }

private:
    void length(std::size_t n) { out.lengths.push_back(static_cast<std::uint32_t>(n)); }
    void singles(const float* v, std::size_t n, bool counted) {
        if (counted) length(n);
        for (std::size_t i = 0; i < n; ++i) out.singleBits.push_back(bitsOf(v[i]));
    }
    // A record's unknown keys follow its own fields, before the next record. A record without any
    // still notes a length of 0, which Filler expects.
    template <class Record, class Visit>
    void records(const std::vector<Record>& rows, Visit visit) {
        length(rows.size());
        for (const Record& r : rows) {
            visit(*this, r);
            unknownKeys(r.unknown);
        }
    }
};

// Walks a state and fills it from the values, in the order they were noted.
class Filler {
public:
    explicit Filler(const LayoutValues& v) : v_(v) {}

    void number(const char*, float& out) { out = single(); }
    void integer(const char*, std::int16_t& out) { out = take(v_.wholes, v_.wholeCount, whole_); }
    void text(const char*, std::string& out) { out = std::string(take(v_.texts, v_.textCount, text_)); }
    void fixedText(const char* key, std::string& out, std::size_t) { text(key, out); }
    void numbers(const char*, std::vector<float>& out) {
        out.resize(length());
        for (float& f : out) f = single();
    }
    template <std::size_t N>
    void numberArray(const char*, std::array<float, N>& out) {
        for (float& f : out) f = single();
    }
    void texts(const char* key, std::vector<std::string>& out) {
        out.resize(length());
        for (std::string& t : out) t = std::string(take(v_.texts, v_.textCount, text_));
        (void)key;
    }
    void table(const char* key, Table& rows) {
        rows.resize(length());
        for (auto& row : rows) numbers(key, row);
    }
    void nameGrid(const char* key, NameGrid& rows) {
        rows.resize(length());
        for (auto& row : rows) texts(key, row);
    }
    void components(const char*, std::vector<Component>& rows) {
        records(rows, [](Filler& f, Component& r) { visitComponent(f, r); });
    }
    void weapons(const char*, std::vector<Weapon>& rows) {
        records(rows, [](Filler& f, Weapon& r) { visitWeapon(f, r); });
    }
    // The key is taken in its own statement because an assignment evaluates its right side first,
    // which would read the value's text as the key.
    void unknownKeys(UnknownKeys& unknown) {
        unknown.clear();
        for (std::size_t n = length(); n > 0; --n) {
            std::string key(take(v_.texts, v_.textCount, text_));
            unknown[std::move(key)] = std::string(take(v_.texts, v_.textCount, text_));
        }
    }
    bool usedUp() const {
        return single_ == v_.singleCount && whole_ == v_.wholeCount && text_ == v_.textCount &&
               length_ == v_.lengthCount;
    }

private:
    const LayoutValues& v_;
    std::size_t single_ = 0, whole_ = 0, text_ = 0, length_ = 0;

    // The check precedes the read, so a null table with count 0 throws instead of being read.
    template <class T>
    static const T& take(const T* values, std::size_t count, std::size_t& next) {
        if (next >= count) throw std::out_of_range("the catalogue tables end before their layout");
        return values[next++];
    }
    float single() { return std::bit_cast<float>(take(v_.singleBits, v_.singleCount, single_)); }
    std::size_t length() { return take(v_.lengths, v_.lengthCount, length_); }

    template <class Record, class Visit>
    void records(std::vector<Record>& rows, Visit visit) {
        rows.resize(length());
        for (Record& r : rows) {
            visit(*this, r);
            unknownKeys(r.unknown);
        }
    }
};

}  // namespace

LayoutValueLists layoutValuesOf(const DesignState& state) {
    Collector c;
    visitState(c, state);
    c.unknownKeys(state.unknown);
    // A member of a local is not moved implicitly; without the move the lists would be copied.
    return std::move(c.out);
}

DesignState stateFromLayoutValues(const LayoutValues& values) {
    DesignState state = createEmptyState();
    Filler f(values);
    visitState(f, state);
    f.unknownKeys(state.unknown);
    // Filler itself throws only when a table is too short; values left over in one of the four
    // show a mismatch too.
    if (!f.usedUp()) throw std::out_of_range("the catalogue tables go on after their layout");
    return state;
}

}  // namespace pd::handover
