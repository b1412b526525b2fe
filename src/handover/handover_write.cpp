// Writing a design state as hand-over text: one key per line at the top,
// one record or table row per line, so the file stays readable. The text is
// made as it goes, into one buffer that a stream takes a block at a time.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <ostream>
#include <set>

#include "handover/handover.h"
#include "handover/handover_json.h"
#include "handover/handover_layout.h"

namespace pd {

namespace {


// The text being made, in a buffer of its own; with a stream, the buffer
// goes there whenever it is full. A writer asks for room for a whole piece
// (a member, a line of a list), writes it and gives the end.
class JsonOut {
public:
    JsonOut(std::ostream* stream, std::size_t size) : stream_(stream), buffer_(size, '\0') {
        at_ = buffer_.data();
        end_ = at_ + buffer_.size();
    }

    // Where `n` characters can go next.
    char* room(std::size_t n) {
        if (n > static_cast<std::size_t>(end_ - at_)) makeRoom(n);
        return at_;
    }
    void done(char* end) { at_ = end; }

    void put(std::string_view text) { done(putPiece(room(text.size()), text)); }
    void flush() {
        if (!stream_) return;
        stream_->write(buffer_.data(), static_cast<std::streamsize>(used()));
        at_ = buffer_.data();
    }
    std::string take() {
        buffer_.resize(used());
        at_ = end_ = nullptr;
        return std::move(buffer_);
    }

    // Copies `text` to `out`; gives the end.
    static char* putPiece(char* out, std::string_view text) {
        if (text.empty()) return out;  // an empty view may hold no pointer at all
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }

private:
    std::ostream* stream_;
    std::string buffer_;
    char* at_;
    char* end_;

    std::size_t used() const { return static_cast<std::size_t>(at_ - buffer_.data()); }
    void resize(std::size_t size) {
        const std::size_t kept = used();
        buffer_.resize(size);
        at_ = buffer_.data() + kept;
        end_ = buffer_.data() + buffer_.size();
    }
    void makeRoom(std::size_t n) {
        flush();
        if (n > static_cast<std::size_t>(end_ - at_)) resize(std::max(2 * buffer_.size(), used() + n));
    }
};

// The buffer of a stream: the text goes there a block at a time.
constexpr std::size_t streamBlock = 64 * 1024;

// Indents are blanks, cut from one line of them.
constexpr std::string_view blanks = "                ";

void putNumberList(JsonOut& out, const float* values, std::size_t count, std::string_view indent) {
    // Long lists wrap after ten numbers, each line at the indent and two more.
    constexpr std::size_t perLine = 10;
    constexpr std::size_t numberRoom = 2 + handover::singleTextRoom;  // ", " and the number
    if (count <= perLine) {
        char* at = out.room(2 + count * numberRoom);
        *at++ = '[';
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) at = JsonOut::putPiece(at, ", ");
            at = handover::putSingleText(at, values[i]);
        }
        *at++ = ']';
        out.done(at);
        return;
    }
    out.put("[");
    for (std::size_t first = 0; first < count; first += perLine) {
        const std::size_t last = std::min(count, first + perLine);
        char* at = out.room(4 + indent.size() + perLine * numberRoom);
        at = JsonOut::putPiece(at, first == 0 ? "\n" : ",\n");
        at = JsonOut::putPiece(at, indent);
        at = JsonOut::putPiece(at, "  ");
        for (std::size_t i = first; i < last; ++i) {
            if (i > first) at = JsonOut::putPiece(at, ", ");
            at = handover::putSingleText(at, values[i]);
        }
        out.done(at);
    }
    char* at = out.room(2 + indent.size());
    at = JsonOut::putPiece(at, "\n");
    at = JsonOut::putPiece(at, indent);
    *at++ = ']';
    out.done(at);
}

// Elements one per line inside brackets; `item(i)` writes element i.
template <class Item>
void putLines(JsonOut& out, std::size_t count, std::string_view indent, Item item) {
    if (count == 0) {
        out.put("[]");
        return;
    }
    out.put("[");
    for (std::size_t i = 0; i < count; ++i) {
        char* at = out.room(4 + indent.size());
        at = JsonOut::putPiece(at, i == 0 ? "\n" : ",\n");
        at = JsonOut::putPiece(at, indent);
        out.done(JsonOut::putPiece(at, "  "));
        item(i);
    }
    char* at = out.room(2 + indent.size());
    at = JsonOut::putPiece(at, "\n");
    at = JsonOut::putPiece(at, indent);
    *at++ = ']';
    out.done(at);
}

// How an object sets out its members: what comes before the first and
// before each further one, the indent of its lists' lines, and its close
// (for an object with members).
struct ObjectStyle {
    std::string_view first;
    std::string_view next;
    std::string_view indent;
    std::string_view close;
};
// The whole state: one member per line.
constexpr ObjectStyle blockStyle{"{\n  ", ",\n  ", blanks.substr(0, 2), "\n}\n"};
// A record: all its members on one line.
constexpr ObjectStyle lineStyle{"{", ", ", blanks.substr(0, 0), "}"};

// Writes the members of one object as "key": value. The keys of the layout
// are plain names that need no escape.
class ObjectWriter {
public:
    ObjectWriter(JsonOut& out, const ObjectStyle& style) : out_(out), style_(style) {}

    template <std::size_t N>
    void number(const char (&key)[N], float value) {
        out_.done(handover::putSingleText(member(key, handover::singleTextRoom), value));
    }
    template <std::size_t N>
    void integer(const char (&key)[N], std::int16_t value) {
        constexpr std::size_t room = 8;  // "-32768" and more
        char* at = member(key, room);
        out_.done(std::to_chars(at, at + room, value).ptr);
    }
    template <std::size_t N>
    void text(const char (&key)[N], const std::string& value) {
        out_.done(handover::putCp437JsonString(member(key, handover::cp437JsonRoom(value.size())), value));
    }
    template <std::size_t N>
    void fixedText(const char (&key)[N], const std::string& value, std::size_t width) {
        // The text as the record holds it, cut or padded to its width.
        if (value.size() == width)
            text(key, value);
        else
            text(key, pd::fixedText(value, width));
    }
    template <std::size_t N>
    void numbers(const char (&key)[N], const std::vector<float>& values) {
        out_.done(member(key, 0));
        putNumberList(out_, values.data(), values.size(), style_.indent);
    }
    template <std::size_t N, std::size_t M>
    void numberArray(const char (&key)[N], const std::array<float, M>& values) {
        out_.done(member(key, 0));
        putNumberList(out_, values.data(), M, style_.indent);
    }
    template <std::size_t N>
    void texts(const char (&key)[N], const std::vector<std::string>& values) {
        out_.done(member(key, 0));
        putLines(out_, values.size(), style_.indent, [&](std::size_t i) { putText(values[i]); });
    }
    template <std::size_t N>
    void table(const char (&key)[N], const Table& rows) {
        out_.done(member(key, 0));
        const std::string_view rowIndent = blanks.substr(0, style_.indent.size() + 2);
        putLines(out_, rows.size(), style_.indent,
                 [&](std::size_t i) { putNumberList(out_, rows[i].data(), rows[i].size(), rowIndent); });
    }
    template <std::size_t N>
    void nameGrid(const char (&key)[N], const NameGrid& rows) {
        out_.done(member(key, 0));
        putLines(out_, rows.size(), style_.indent, [&](std::size_t i) {
            out_.put("[");
            for (std::size_t k = 0; k < rows[i].size(); ++k) {
                if (k > 0) out_.put(", ");
                putText(rows[i][k]);
            }
            out_.put("]");
        });
    }
    template <std::size_t N>
    void components(const char (&key)[N], const std::vector<Component>& rows) {
        records(key, rows, [](ObjectWriter& w, const Component& c) { handover::visitComponent(w, c); });
    }
    template <std::size_t N>
    void weapons(const char (&key)[N], const std::vector<Weapon>& rows) {
        records(key, rows, [](ObjectWriter& w, const Weapon& r) { handover::visitWeapon(w, r); });
    }

    // The kept values of unknown keys, after the known ones (checked before
    // anything was written).
    void unknownKeys(const UnknownKeys& unknown) {
        std::string literal;
        for (const auto& [key, value] : unknown) {
            out_.put(separator());
            literal.clear();
            handover::appendJsonString(literal, key);
            out_.put(literal);
            out_.put(": ");
            out_.put(value);
        }
    }

    void end() { out_.put(started_ ? style_.close : "{}"); }

private:
    JsonOut& out_;
    const ObjectStyle& style_;
    bool started_ = false;

    std::string_view separator() {
        const bool first = !started_;
        started_ = true;
        return first ? style_.first : style_.next;
    }
    // Writes what comes before the member and its key; gives where the value
    // goes, with room for `valueRoom` characters.
    template <std::size_t N>
    char* member(const char (&key)[N], std::size_t valueRoom) {
        constexpr std::size_t keyLength = N - 1;
        const std::string_view before = separator();
        char* at = out_.room(before.size() + keyLength + 4 + valueRoom);
        at = JsonOut::putPiece(at, before);
        *at++ = '"';
        std::memcpy(at, key, keyLength);
        at += keyLength;
        std::memcpy(at, "\": ", 3);
        return at + 3;
    }
    void putText(const std::string& cp437) {
        out_.done(handover::putCp437JsonString(out_.room(handover::cp437JsonRoom(cp437.size())), cp437));
    }

    template <std::size_t N, class Record, class Visit>
    void records(const char (&key)[N], const std::vector<Record>& rows, Visit visit) {
        out_.done(member(key, 0));
        putLines(out_, rows.size(), style_.indent, [&](std::size_t i) {
            ObjectWriter fields(out_, lineStyle);
            visit(fields, rows[i]);
            fields.unknownKeys(rows[i].unknown);
            fields.end();
        });
    }
};

// The keys a visit names.
struct KeyNames {
    std::set<std::string, std::less<>> keys;
    void number(const char* k, float) { keys.insert(k); }
    void integer(const char* k, std::int16_t) { keys.insert(k); }
    void text(const char* k, const std::string&) { keys.insert(k); }
    void fixedText(const char* k, const std::string&, std::size_t) { keys.insert(k); }
    void numbers(const char* k, const std::vector<float>&) { keys.insert(k); }
    template <std::size_t N>
    void numberArray(const char* k, const std::array<float, N>&) { keys.insert(k); }
    void texts(const char* k, const std::vector<std::string>&) { keys.insert(k); }
    void table(const char* k, const Table&) { keys.insert(k); }
    void nameGrid(const char* k, const NameGrid&) { keys.insert(k); }
    void components(const char* k, const std::vector<Component>&) { keys.insert(k); }
    void weapons(const char* k, const std::vector<Weapon>&) { keys.insert(k); }
};

template <class Visit>
std::set<std::string, std::less<>> keysOf(Visit visit) {
    KeyNames names;
    visit(names);
    return std::move(names.keys);
}

// A kept unknown value goes back only when it is valid JSON under a key the
// layout does not have; `where` is the object's key path.
void checkUnknownKeys(const UnknownKeys& unknown, const std::set<std::string, std::less<>>& known,
                      const std::string& where) {
    for (const auto& [key, value] : unknown) {
        const std::string p = where.empty() ? key : where + "." + key;
        if (known.count(key)) throw HandoverError("key \"" + p + "\": kept as unknown but is a known key");
        if (!handover::Json::accept(value)) throw HandoverError("key \"" + p + "\": kept value is not valid JSON");
    }
}

// Walks the record arrays and checks their rows' unknown keys, in the order
// they are written; the other members hold no unknown keys.
struct UnknownKeysCheck {
    void number(const char*, float) {}
    void integer(const char*, std::int16_t) {}
    void text(const char*, const std::string&) {}
    void fixedText(const char*, const std::string&, std::size_t) {}
    void numbers(const char*, const std::vector<float>&) {}
    template <std::size_t N>
    void numberArray(const char*, const std::array<float, N>&) {}
    void texts(const char*, const std::vector<std::string>&) {}
    void table(const char*, const Table&) {}
    void nameGrid(const char*, const NameGrid&) {}
    void components(const char* k, const std::vector<Component>& rows) {
        static const auto known = keysOf([](KeyNames& n) {
            const Component blank;
            handover::visitComponent(n, blank);
        });
        rowsOf(k, rows, known);
    }
    void weapons(const char* k, const std::vector<Weapon>& rows) {
        static const auto known = keysOf([](KeyNames& n) {
            const Weapon blank;
            handover::visitWeapon(n, blank);
        });
        rowsOf(k, rows, known);
    }
    template <class Record>
    void rowsOf(const char* key, const std::vector<Record>& rows, const std::set<std::string, std::less<>>& known) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].unknown.empty())
                checkUnknownKeys(rows[i].unknown, known, std::string(key) + "[" + std::to_string(i) + "]");
    }
};

void checkAllUnknownKeys(const DesignState& state) {
    UnknownKeysCheck rows;
    handover::visitState(rows, state);
    if (state.unknown.empty()) return;
    static const auto known = keysOf([](KeyNames& n) {
        const DesignState empty = createEmptyState();
        handover::visitState(n, empty);
    });
    checkUnknownKeys(state.unknown, known, "");
}

// About how long the text of a state is, so that its buffer is made once:
// texts at their longest (six characters a byte, as the code 0 of a fixed
// text never set takes), numbers at four characters, each member at its key
// and six characters more. A record's fixed texts always have their width, so
// each kind of record is estimated once, from a blank one.
struct SizeEstimate {
    std::size_t size = 0;

    static constexpr std::size_t perNumber = 6;  // the number and ", "
    static constexpr std::size_t perLine = 8;    // ",\n", the indent, the brackets
    static constexpr std::size_t ofText(std::size_t bytes) { return 6 * bytes + 4; }
    static std::size_t ofUnknownKeys(const UnknownKeys& unknown) {
        std::size_t n = 0;
        for (const auto& [key, value] : unknown) n += ofText(key.size()) + value.size() + 6;
        return n;
    }

    void add(const char* key, std::size_t value) { size += std::strlen(key) + 6 + value; }
    void number(const char* k, float) { add(k, 4); }
    void integer(const char* k, std::int16_t) { add(k, 6); }
    void text(const char* k, const std::string& value) { add(k, ofText(value.size())); }
    void fixedText(const char* k, const std::string&, std::size_t width) { add(k, ofText(width)); }
    void numbers(const char* k, const std::vector<float>& values) { add(k, ofNumbers(values.size())); }
    template <std::size_t N>
    void numberArray(const char* k, const std::array<float, N>&) { add(k, ofNumbers(N)); }
    void texts(const char* k, const std::vector<std::string>& values) {
        std::size_t n = perLine;
        for (const auto& value : values) n += perLine + ofText(value.size());
        add(k, n);
    }
    void table(const char* k, const Table& rows) {
        std::size_t n = perLine;
        for (const auto& row : rows) n += perLine + ofNumbers(row.size());
        add(k, n);
    }
    void nameGrid(const char* k, const NameGrid& rows) {
        std::size_t n = perLine;
        for (const auto& row : rows) {
            n += perLine;
            for (const auto& value : row) n += 2 + ofText(value.size());
        }
        add(k, n);
    }
    void components(const char* k, const std::vector<Component>& rows) {
        static const std::size_t perRow = ofBlank([](SizeEstimate& e) {
            const Component blank;
            handover::visitComponent(e, blank);
        });
        add(k, ofRecords(rows, perRow));
    }
    void weapons(const char* k, const std::vector<Weapon>& rows) {
        static const std::size_t perRow = ofBlank([](SizeEstimate& e) {
            const Weapon blank;
            handover::visitWeapon(e, blank);
        });
        add(k, ofRecords(rows, perRow));
    }

    static constexpr std::size_t ofNumbers(std::size_t count) { return 2 + count * perNumber + count / 10 * perLine; }
    template <class Visit>
    static std::size_t ofBlank(Visit visit) {
        SizeEstimate e;
        visit(e);
        return e.size + perLine;
    }
    template <class Record>
    static std::size_t ofRecords(const std::vector<Record>& rows, std::size_t perRow) {
        std::size_t n = perLine + rows.size() * perRow;
        for (const Record& row : rows)
            if (!row.unknown.empty()) n += ofUnknownKeys(row.unknown);
        return n;
    }
};

std::size_t estimatedSize(const DesignState& state) {
    SizeEstimate e;
    handover::visitState(e, state);
    return e.size + SizeEstimate::ofUnknownKeys(state.unknown) + 8;
}

void putState(JsonOut& out, const DesignState& state) {
    ObjectWriter top(out, blockStyle);
    handover::visitState(top, state);
    top.unknownKeys(state.unknown);
    top.end();
}

}  // namespace

std::string stateToJson(const DesignState& state) {
    checkAllUnknownKeys(state);
    JsonOut out(nullptr, estimatedSize(state));
    putState(out, state);
    return out.take();
}

void writeStateJson(std::ostream& stream, const DesignState& state) {
    checkAllUnknownKeys(state);
    JsonOut out(&stream, streamBlock);
    putState(out, state);
    out.flush();
}

}  // namespace pd
