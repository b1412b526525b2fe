// Reading the hand-over text into a design state.
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/cp437.h"
#include "handover/handover.h"
#include "handover/handover_json.h"
#include "handover/handover_layout.h"

namespace pd {

namespace {

using handover::Json;

// The console's last key, result text and line buffer.
bool holdsConsoleBytes(const std::string& path) {
    return path == "lastKey" || path == "resultText" || path.rfind("lineBuffer[", 0) == 0;
}

std::string indexed(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Where a value stands ("designTable[3].name"), spelt out only when a
// message needs it: a path, a key under a path, or an element of the array
// at a path.
class Where {
public:
    Where(const std::string& path) : base_(path) {}
    Where(const std::string& base, const char* key) : base_(base), key_(key) {}
    Where(const std::string& base, std::size_t index) : base_(base), index_(index) {}

    std::string text() const {
        if (key_) return base_.empty() ? std::string(key_) : base_ + "." + key_;
        if (index_ != std::string::npos) return indexed(base_, index_);
        return base_;
    }

private:
    const std::string& base_;
    const char* key_ = nullptr;
    std::size_t index_ = std::string::npos;
};

// Turns JSON values into state values; every refusal names the key.
class ValueReader {
public:
    explicit ValueReader(const std::string& fileName) : file_(fileName) {}

    [[noreturn]] void fail(const Where& path, const std::string& what) const {
        throw HandoverError(file_ + ": key \"" + path.text() + "\": " + what);
    }

    float single(const Json& v, const Where& path) const {
        if (v.is_number_unsigned()) return static_cast<float>(v.get<std::uint64_t>());
        if (v.is_number_integer()) return static_cast<float>(v.get<std::int64_t>());
        if (handover::isNumberText(v)) return singleFromText(handover::numberTextOf(v), path);
        if (v.is_string()) {
            const auto& s = v.get_ref<const std::string&>();
            if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
            if (s == "Infinity") return std::numeric_limits<float>::infinity();
            if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
        }
        fail(path, "expected a number");
    }

    std::int16_t whole(const Json& v, const Where& path) const {
        constexpr std::int64_t low = std::numeric_limits<std::int16_t>::min();
        constexpr std::int64_t high = std::numeric_limits<std::int16_t>::max();
        const char* what = "expected a whole number from -32768 to 32767";
        if (v.is_number_unsigned()) {
            auto n = v.get<std::uint64_t>();
            if (n > static_cast<std::uint64_t>(high)) fail(path, what);
            return static_cast<std::int16_t>(n);
        }
        if (v.is_number_integer()) {
            auto n = v.get<std::int64_t>();
            if (n < low || n > high) fail(path, what);
            return static_cast<std::int16_t>(n);
        }
        if (handover::isNumberText(v)) {
            // 15.0 or 1.5e1 is a whole number written with a fraction.
            std::string t = handover::numberTextOf(v);
            double d = 0;
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
            if (ec == std::errc() && end == t.data() + t.size() && d == std::trunc(d) && d >= low && d <= high)
                return static_cast<std::int16_t>(d);
        }
        fail(path, what);
    }

    std::string text(const Json& v, const Where& path) const {
        if (!v.is_string()) fail(path, "expected a string");
        auto bytes = utf8ToCp437(v.get_ref<const std::string&>());
        if (!bytes) fail(path, "text holds a character that code page 437 does not have");
        // A line end inside a text would split the line of every file that
        // holds it (the design file, DESCRIPT.ION), so it is refused. The
        // console's buffers hold key and screen bytes, Enter among them.
        if (bytes->find_first_of("\r\n") != std::string::npos && !holdsConsoleBytes(path.text()))
            fail(path, "text holds a line end (CR or LF)");
        return *bytes;
    }

    std::string fixed(const Json& v, const Where& path, std::size_t width) const {
        std::string t = text(v, path);
        if (t.size() > width) fail(path, "text longer than " + std::to_string(width) + " characters");
        t.resize(width, ' ');
        return t;
    }

    const Json& array(const Json& v, const Where& path) const {
        if (!v.is_array()) fail(path, "expected an array");
        return v;
    }

    const Json& object(const Json& v, const Where& path) const {
        if (!v.is_object()) fail(path, "expected an object");
        return v;
    }

private:
    const std::string& file_;

    // A single read from its digits with one rounding (not through a double,
    // which could round twice).
    float singleFromText(const std::string& t, const Where& path) const {
        const char* first = t.data();
        const char* last = first + t.size();
        float f = 0;
        auto [end, ec] = std::from_chars(first, last, f);
        if (ec == std::errc() && end == last) return f;
        if (ec == std::errc::result_out_of_range) {
            // Either beyond the largest single or below the smallest. A double
            // out of range here can only be too small: the parser refuses numbers
            // beyond the range of a double.
            double d = 0;
            auto [dend, dec] = std::from_chars(first, last, d);
            bool tiny = dec == std::errc::result_out_of_range || (dec == std::errc() && std::fabs(d) < 1);
            if (tiny) return t[0] == '-' ? -0.0f : 0.0f;
            (void)dend;
        }
        fail(path, "number out of the range of a single");
    }
};

// Reads the known keys of one JSON object; what it was not asked for is unknown.
class ObjectReader {
public:
    ObjectReader(const ValueReader& r, const Json& object, std::string prefix)
        : r_(r), object_(object), prefix_(std::move(prefix)) {}

    void number(const char* key, float& out) {
        if (const Json* v = find(key)) out = r_.single(*v, path(key));
    }
    void integer(const char* key, std::int16_t& out) {
        if (const Json* v = find(key)) out = r_.whole(*v, path(key));
    }
    void text(const char* key, std::string& out) {
        if (const Json* v = find(key)) out = r_.text(*v, path(key));
    }
    void fixedText(const char* key, std::string& out, std::size_t width) {
        if (const Json* v = find(key)) out = r_.fixed(*v, path(key), width);
    }
    void numbers(const char* key, std::vector<float>& out) {
        if (const Json* v = find(key)) out = readNumbers(*v, path(key).text());
    }
    template <std::size_t N>
    void numberArray(const char* key, std::array<float, N>& out) {
        const Json* v = find(key);
        if (!v) return;
        const std::string p = path(key).text();
        const Json& a = r_.array(*v, p);
        if (a.size() != N) r_.fail(p, "expected an array of " + std::to_string(N) + " numbers");
        for (std::size_t i = 0; i < N; ++i) out[i] = r_.single(a[i], Where(p, i));
    }
    void texts(const char* key, std::vector<std::string>& out) {
        if (const Json* v = find(key)) out = readTexts(*v, path(key).text());
    }
    void table(const char* key, Table& out) {
        const Json* v = find(key);
        if (!v) return;
        const std::string p = path(key).text();
        const Json& a = r_.array(*v, p);
        Table t;
        t.reserve(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) t.push_back(readNumbers(a[i], indexed(p, i)));
        out = std::move(t);
    }
    void nameGrid(const char* key, NameGrid& out) {
        const Json* v = find(key);
        if (!v) return;
        const std::string p = path(key).text();
        const Json& a = r_.array(*v, p);
        NameGrid g;
        g.reserve(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) g.push_back(readTexts(a[i], indexed(p, i)));
        out = std::move(g);
    }
    void components(const char* key, std::vector<Component>& out) { records(key, out, [](auto& v, Component& c) { handover::visitComponent(v, c); }); }
    void weapons(const char* key, std::vector<Weapon>& out) { records(key, out, [](auto& v, Weapon& w) { handover::visitWeapon(v, w); }); }

    UnknownKeys unknownKeys() const {
        UnknownKeys unknown;
        const Json::object_t& items = object_.get_ref<const Json::object_t&>();
        std::size_t i = 0;
        for (auto item = items.begin(); item != items.end(); ++item, ++i)
            if (i >= asked_.size() || !asked_[i]) unknown[item->first] = handover::valueText(item->second);
        return unknown;
    }

private:
    const ValueReader& r_;
    const Json& object_;
    std::string prefix_;
    // Which of the object's keys were asked for, by their place in it; the
    // place after the last key found.
    std::vector<bool> asked_;
    std::size_t next_ = 0;

    Where path(const char* key) const { return Where(prefix_, key); }

    // The keys are asked for in the order the writer writes them, so the
    // search starts after the last key found: a file as the writer wrote it
    // finds each key at once.
    const Json* find(const char* key) {
        const Json::object_t& items = object_.get_ref<const Json::object_t&>();
        const std::size_t n = items.size();
        if (asked_.size() != n) asked_.assign(n, false);
        const std::string_view wanted(key);
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = next_ + k < n ? next_ + k : next_ + k - n;
            const auto item = items.begin() + static_cast<std::ptrdiff_t>(i);  // the map's [] takes a key
            if (item->first == wanted) {
                asked_[i] = true;
                next_ = i + 1 < n ? i + 1 : 0;
                return &item->second;
            }
        }
        return nullptr;
    }

    std::vector<float> readNumbers(const Json& v, const std::string& p) const {
        const Json& a = r_.array(v, p);
        std::vector<float> numbers;
        numbers.reserve(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) numbers.push_back(r_.single(a[i], Where(p, i)));
        return numbers;
    }

    std::vector<std::string> readTexts(const Json& v, const std::string& p) const {
        const Json& a = r_.array(v, p);
        std::vector<std::string> texts;
        texts.reserve(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) texts.push_back(r_.text(a[i], Where(p, i)));
        return texts;
    }

    template <class Record, class Visit>
    void records(const char* key, std::vector<Record>& out, Visit visit) {
        const Json* v = find(key);
        if (!v) return;
        const std::string p = path(key).text();
        const Json& a = r_.array(*v, p);
        std::vector<Record> rows;
        rows.reserve(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            std::string rowPath = indexed(p, i);
            ObjectReader fields(r_, r_.object(a[i], rowPath), rowPath);
            Record record;
            visit(fields, record);
            record.unknown = fields.unknownKeys();
            rows.push_back(std::move(record));
        }
        out = std::move(rows);
    }
};

}  // namespace

DesignState stateFromJson(std::string_view jsonText, const std::string& fileName) {
    Json document = handover::parseKeepingNumbers(jsonText, fileName);
    if (!document.is_object()) throw HandoverError(fileName + ": expected a JSON object at the top level");
    ValueReader reader(fileName);
    ObjectReader top(reader, document, "");
    DesignState state = createEmptyState();
    handover::visitState(top, state);
    state.unknown = top.unknownKeys();
    // The design items are addressed by their row numbers 1 to 37.
    if (state.designTable.size() < capacity::designTable + 1)
        reader.fail(std::string("designTable"), "expected at least " + std::to_string(capacity::designTable + 1) +
                                       " rows (row 0 and the design items 1 to 37)");
    return state;
}

}  // namespace pd
