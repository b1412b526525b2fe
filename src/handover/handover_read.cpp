// Reading the hand-over text into a design state.
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/cp437.h"
#include "handover/handover.h"
#include "handover/handover_json.h"
#include "handover/handover_layout.h"
#include "handover/json_tree.h"

namespace pd {

namespace {

using handover::Json;
using handover::JsonTree;

// A value of the library's document, as the readers below ask for it.
class DomValue {
public:
    explicit DomValue(const Json& v) : v_(&v) {}
    bool isUnsigned() const { return v_->is_number_unsigned(); }
    std::uint64_t unsignedValue() const { return v_->get<std::uint64_t>(); }
    bool isInteger() const { return v_->is_number_integer() && !v_->is_number_unsigned(); }
    std::int64_t integerValue() const { return v_->get<std::int64_t>(); }
    bool isNumberText() const { return handover::isNumberText(*v_); }
    std::string_view numberText() const {
        const auto& bytes = v_->get_binary();
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    bool isString() const { return v_->is_string(); }
    std::string_view string() const { return v_->get_ref<const std::string&>(); }
    bool isArray() const { return v_->is_array(); }
    bool isObject() const { return v_->is_object(); }
    std::size_t size() const { return v_->size(); }
    DomValue item(std::size_t i) const { return DomValue((*v_)[i]); }
    // An object's member by its place (the map's [] takes a key): its key and value.
    std::pair<std::string_view, DomValue> member(std::size_t i) const {
        const auto& m = *(v_->get_ref<const Json::object_t&>().begin() + static_cast<std::ptrdiff_t>(i));
        return {m.first, DomValue(m.second)};
    }
    std::string text() const { return handover::valueText(*v_); }

private:
    const Json* v_;
};

// A value of the flat tree, asked for in the same way.
class TreeValue {
public:
    TreeValue(const JsonTree& tree, const JsonTree::Node& n) : tree_(&tree), n_(&n) {}
    using Kind = JsonTree::Kind;
    bool isUnsigned() const { return n_->kind == Kind::unsignedInteger; }
    std::uint64_t unsignedValue() const { return n_->unsignedInteger; }
    bool isInteger() const { return n_->kind == Kind::integer; }
    std::int64_t integerValue() const { return n_->integer; }
    bool isNumberText() const { return n_->kind == Kind::numberText; }
    std::string_view numberText() const { return n_->text; }
    bool isString() const { return n_->kind == Kind::string; }
    std::string_view string() const { return n_->text; }
    bool isArray() const { return n_->kind == Kind::array; }
    bool isObject() const { return n_->kind == Kind::object; }
    std::size_t size() const { return n_->count; }
    TreeValue item(std::size_t i) const { return TreeValue(*tree_, tree_->child(*n_, i)); }
    std::pair<std::string_view, TreeValue> member(std::size_t i) const {
        const JsonTree::Node& m = tree_->child(*n_, i);
        return {m.key, TreeValue(*tree_, m)};
    }
    std::string text() const { return tree_->textOf(*n_); }

private:
    const JsonTree* tree_;
    const JsonTree::Node* n_;
};

// The console's last key, result text and line buffer.
bool holdsConsoleBytes(const std::string& path) {
    return path == "lastKey" || path == "resultText" || path.rfind("lineBuffer[", 0) == 0;
}

std::string indexed(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Where a value stands ("designTable[3].name"): the top level, a key under a
// place, or an element of the array at a place. It is spelt out only when a
// message needs it; each place lives on the stack of the reader that is in it.
class Where {
public:
    Where() = default;
    Where(const Where& parent, const char* key) : parent_(&parent), key_(key) {}
    Where(const Where& parent, std::size_t index) : parent_(&parent), index_(index) {}

    std::string text() const {
        if (!parent_) return std::string();
        const std::string base = parent_->text();
        if (key_) return base.empty() ? std::string(key_) : base + "." + key_;
        return indexed(base, index_);
    }

private:
    const Where* parent_ = nullptr;
    const char* key_ = nullptr;
    std::size_t index_ = 0;
};

const Where topLevel;

// Turns JSON values (of the document or of the tree) into state values;
// every refusal names the key.
class ValueReader {
public:
    explicit ValueReader(const std::string& fileName) : file_(fileName) {}

    [[noreturn]] void fail(const Where& path, const std::string& what) const {
        throw HandoverError(file_ + ": key \"" + path.text() + "\": " + what);
    }

    template <class V>
    float single(const V& v, const Where& path) const {
        if (v.isUnsigned()) return static_cast<float>(v.unsignedValue());
        if (v.isInteger()) return static_cast<float>(v.integerValue());
        if (v.isNumberText()) return singleFromText(v.numberText(), path);
        if (v.isString()) {
            const std::string_view s = v.string();
            if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
            if (s == "Infinity") return std::numeric_limits<float>::infinity();
            if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
        }
        fail(path, "expected a number");
    }

    template <class V>
    std::int16_t whole(const V& v, const Where& path) const {
        constexpr std::int64_t low = std::numeric_limits<std::int16_t>::min();
        constexpr std::int64_t high = std::numeric_limits<std::int16_t>::max();
        const char* what = "expected a whole number from -32768 to 32767";
        if (v.isUnsigned()) {
            auto n = v.unsignedValue();
            if (n > static_cast<std::uint64_t>(high)) fail(path, what);
            return static_cast<std::int16_t>(n);
        }
        if (v.isInteger()) {
            auto n = v.integerValue();
            if (n < low || n > high) fail(path, what);
            return static_cast<std::int16_t>(n);
        }
        if (v.isNumberText()) {
            // 15.0 or 1.5e1 is a whole number written with a fraction.
            const std::string_view t = v.numberText();
            double d = 0;
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
            if (ec == std::errc() && end == t.data() + t.size() && d == std::trunc(d) && d >= low && d <= high)
                return static_cast<std::int16_t>(d);
        }
        fail(path, what);
    }

    // A text into `out`, whose room is used again.
    template <class V>
    void text(const V& v, const Where& path, std::string& out) const {
        if (!v.isString()) fail(path, "expected a string");
        if (!utf8ToCp437(v.string(), out)) fail(path, "text holds a character that code page 437 does not have");
        // A line end inside a text would split the line of every file that
        // holds it (the design file, DESCRIPT.ION), so it is refused. The
        // console's buffers hold key and screen bytes, Enter among them.
        if (out.find_first_of("\r\n") != std::string::npos && !holdsConsoleBytes(path.text()))
            fail(path, "text holds a line end (CR or LF)");
    }

    template <class V>
    void fixed(const V& v, const Where& path, std::size_t width, std::string& out) const {
        text(v, path, out);
        if (out.size() > width) fail(path, "text longer than " + std::to_string(width) + " characters");
        out.resize(width, ' ');
    }

    template <class V>
    const V& array(const V& v, const Where& path) const {
        if (!v.isArray()) fail(path, "expected an array");
        return v;
    }

    template <class V>
    const V& object(const V& v, const Where& path) const {
        if (!v.isObject()) fail(path, "expected an object");
        return v;
    }

private:
    const std::string& file_;

    // A single read from its digits with one rounding (not through a double,
    // which could round twice).
    float singleFromText(std::string_view t, const Where& path) const {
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

// Which of an object's members were asked for, by their place in it: a
// record's dozen fit in place, a larger object takes words of its own.
class AskedMembers {
public:
    explicit AskedMembers(std::size_t count) : count_(count) {
        if (count > 64 * inPlace) more_.assign((count + 63) / 64, 0);
    }
    std::size_t count() const { return count_; }
    bool all() const { return asked_ == count_; }
    void mark(std::size_t i) {
        std::uint64_t& w = words()[i / 64];
        const std::uint64_t bit = std::uint64_t{1} << (i % 64);
        if (!(w & bit)) ++asked_;
        w |= bit;
    }
    bool marked(std::size_t i) const { return (words()[i / 64] >> (i % 64)) & 1; }

private:
    static constexpr std::size_t inPlace = 2;
    std::size_t count_;
    std::size_t asked_ = 0;
    std::uint64_t here_[inPlace] = {};
    std::vector<std::uint64_t> more_;
    std::uint64_t* words() { return more_.empty() ? here_ : more_.data(); }
    const std::uint64_t* words() const { return more_.empty() ? here_ : more_.data(); }
};

// Reads the known keys of one JSON object; what it was not asked for is unknown.
template <class V>
class ObjectReader {
public:
    ObjectReader(const ValueReader& r, const V& object, const Where& at)
        : r_(r), object_(object), at_(at), asked_(object.size()) {}

    void number(const char* key, float& out) {
        if (const auto v = find(key)) out = r_.single(*v, Where(at_, key));
    }
    void integer(const char* key, std::int16_t& out) {
        if (const auto v = find(key)) out = r_.whole(*v, Where(at_, key));
    }
    void text(const char* key, std::string& out) {
        if (const auto v = find(key)) r_.text(*v, Where(at_, key), out);
    }
    void fixedText(const char* key, std::string& out, std::size_t width) {
        if (const auto v = find(key)) r_.fixed(*v, Where(at_, key), width, out);
    }
    void numbers(const char* key, std::vector<float>& out) {
        if (const auto v = find(key)) out = readNumbers(*v, Where(at_, key));
    }
    template <std::size_t N>
    void numberArray(const char* key, std::array<float, N>& out) {
        const auto v = find(key);
        if (!v) return;
        const Where p(at_, key);
        const V& a = r_.array(*v, p);
        if (a.size() != N) r_.fail(p, "expected an array of " + std::to_string(N) + " numbers");
        for (std::size_t i = 0; i < N; ++i) out[i] = r_.single(a.item(i), Where(p, i));
    }
    void texts(const char* key, std::vector<std::string>& out) {
        if (const auto v = find(key)) out = readTexts(*v, Where(at_, key));
    }
    void table(const char* key, Table& out) {
        const auto v = find(key);
        if (!v) return;
        const Where p(at_, key);
        const V& a = r_.array(*v, p);
        Table t;
        t.reserve(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) t.push_back(readNumbers(a.item(i), Where(p, i)));
        out = std::move(t);
    }
    void nameGrid(const char* key, NameGrid& out) {
        const auto v = find(key);
        if (!v) return;
        const Where p(at_, key);
        const V& a = r_.array(*v, p);
        NameGrid g;
        g.reserve(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) g.push_back(readTexts(a.item(i), Where(p, i)));
        out = std::move(g);
    }
    void components(const char* key, std::vector<Component>& out) { records(key, out, [](auto& v, Component& c) { handover::visitComponent(v, c); }); }
    void weapons(const char* key, std::vector<Weapon>& out) { records(key, out, [](auto& v, Weapon& w) { handover::visitWeapon(v, w); }); }

    UnknownKeys unknownKeys() const {
        UnknownKeys unknown;
        if (asked_.all()) return unknown;
        for (std::size_t i = 0; i < asked_.count(); ++i)
            if (!asked_.marked(i)) {
                const auto [key, value] = object_.member(i);
                unknown[std::string(key)] = value.text();
            }
        return unknown;
    }

private:
    const ValueReader& r_;
    const V& object_;
    const Where& at_;
    AskedMembers asked_;
    // The place after the last key found.
    std::size_t next_ = 0;

    // The keys are asked for in the order the writer writes them, so the
    // search starts after the last key found: a file as the writer wrote it
    // finds each key at once.
    std::optional<V> find(const char* key) {
        const std::size_t n = asked_.count();
        const std::string_view wanted(key);
        std::size_t i = next_;
        for (std::size_t k = 0; k < n; ++k) {
            const auto [memberKey, value] = object_.member(i);
            if (memberKey == wanted) {
                asked_.mark(i);
                next_ = i + 1 < n ? i + 1 : 0;
                return value;
            }
            i = i + 1 < n ? i + 1 : 0;
        }
        return std::nullopt;
    }

    std::vector<float> readNumbers(const V& v, const Where& p) const {
        const V& a = r_.array(v, p);
        std::vector<float> numbers(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) numbers[i] = r_.single(a.item(i), Where(p, i));
        return numbers;
    }

    std::vector<std::string> readTexts(const V& v, const Where& p) const {
        const V& a = r_.array(v, p);
        std::vector<std::string> texts(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) r_.text(a.item(i), Where(p, i), texts[i]);
        return texts;
    }

    // Each row is read in place into a blank record, so its texts are decoded
    // into the room the record already has. `out` holds blank rows (the
    // reader starts from the empty state), which are used as they are.
    template <class Record, class Visit>
    void records(const char* key, std::vector<Record>& out, Visit visit) {
        const auto v = find(key);
        if (!v) return;
        const Where p(at_, key);
        const V& a = r_.array(*v, p);
        out.resize(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            const Where rowAt(p, i);
            const V row = a.item(i);
            ObjectReader fields(r_, r_.object(row, rowAt), rowAt);
            visit(fields, out[i]);
            out[i].unknown = fields.unknownKeys();
        }
    }
};

// The state held by a top-level value.
template <class V>
DesignState stateFromValue(const V& document, const std::string& fileName) {
    if (!document.isObject()) throw HandoverError(fileName + ": expected a JSON object at the top level");
    ValueReader reader(fileName);
    ObjectReader<V> top(reader, document, topLevel);
    DesignState state = createEmptyState();
    handover::visitState(top, state);
    state.unknown = top.unknownKeys();
    // The design items are addressed by their row numbers 1 to 37.
    if (state.designTable.size() < capacity::designTable + 1)
        reader.fail(Where(topLevel, "designTable"), "expected at least " + std::to_string(capacity::designTable + 1) +
                                       " rows (row 0 and the design items 1 to 37)");
    return state;
}

}  // namespace

DesignState stateFromJson(std::string_view jsonText, const std::string& fileName) {
    // The flat tree reads the texts that are JSON; the library's parser
    // refuses the rest with its message, or reads the few the tree leaves.
    // The tree is kept from one text to the next, so that its rows of
    // values keep their room (a whole state holds thousands of values).
    thread_local JsonTree tree;
    if (tree.parse(jsonText)) return stateFromValue(TreeValue(tree, tree.root()), fileName);
    if (!tree.refusal().empty()) throw HandoverError(fileName + ": " + tree.refusal());
    if (!tree.stoppedBeforeAFault()) {
        // A fault of the JSON is the first refusal in the text: the parser
        // words it from where the tree met it, or else from the start.
        handover::refuseAtFault(jsonText, tree.faultResumesAt(), tree.faultStoppedAt(), tree.faultLead(),
                                tree.faultLastTokenAt(), fileName);
        handover::refuseIfNotJson(jsonText, fileName);
    }
    const Json document = handover::parseKeepingNumbers(jsonText, fileName);
    return stateFromValue(DomValue(document), fileName);
}

}  // namespace pd
