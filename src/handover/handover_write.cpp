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
#include "handover/json_tree.h"

namespace pd {

namespace {

// A short piece of the text's layout (a separator, an indent, a close),
// held in a block of eight so that it is written by one copy of a fixed size
// (a single move), after which the end moves on by its length.
using Piece = handover::TextBlock;

constexpr Piece piece(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    Piece p;
    for (std::string_view part : {a, b, c})
        for (char ch : part) p.text[p.length++] = ch;
    return p;
}

// Pieces that any object or list uses.
constexpr Piece emptyObject = piece("{}");
constexpr Piece openList = piece("[");
constexpr Piece emptyList = piece("[]");
constexpr Piece closeList = piece("]");
constexpr Piece comma = piece(", ");
constexpr Piece colon = piece(": ");

constexpr Piece firstLine = piece("\n");
constexpr Piece nextLine = piece(",\n");

// The indents of a list at one depth: of its elements' lines and of its close.
struct ListIndents {
    Piece element;
    Piece close;
};
constexpr std::string_view indentOf[] = {"", "  ", "    "};
constexpr ListIndents listAt(int depth) {
    const std::string_view indent = indentOf[depth];
    return {piece(indent, "  "), piece("\n", indent, "]")};
}
constexpr ListIndents listIndents[] = {listAt(0), listAt(1), listAt(2)};

// Copies the L characters at `text` by copies of sizes known when the
// program is built (8, 4, 2, 1), each a single move; gives the end.
template <std::size_t L>
inline char* putFixed(char* out, const char* text) {
    if constexpr (L >= 8) {
        std::memcpy(out, text, 8);
        return putFixed<L - 8>(out + 8, text + 8);
    } else if constexpr (L >= 4) {
        std::memcpy(out, text, 4);
        return putFixed<L - 4>(out + 4, text + 4);
    } else if constexpr (L >= 2) {
        std::memcpy(out, text, 2);
        return putFixed<L - 2>(out + 2, text + 2);
    } else if constexpr (L == 1) {
        *out = *text;
        return out + 1;
    } else {
        return out;
    }
}

// How an object sets out its members: what comes before the first and
// before each further one, the depth of its lists, and its close (for an
// object with members).
struct ObjectStyle {
    Piece first;
    Piece next;
    int depth;
    Piece close;
};
// The whole state: one member per line.
constexpr ObjectStyle blockStyle{piece("{\n  "), piece(",\n  "), 1, piece("\n}\n")};
// A record: all its members on one line.
constexpr ObjectStyle lineStyle{piece("{"), comma, 0, piece("}")};

// Writes a state as it visits the layout: each member as "key": value, the
// keys of the layout being plain names that need no escape. The text goes
// into a buffer of its own; with a stream, the buffer goes there whenever it
// is full. Each piece (a member, a line of a list) asks for room for the
// whole of it at once, is written there and gives its end.
class JsonWriter {
public:
    JsonWriter(std::ostream* stream, std::size_t size) : stream_(stream), buffer_(size, '\0') {
        at_ = buffer_.data();
        end_ = at_ + buffer_.size();
    }

    // Starts an object of this style (its members follow, then endObject).
    void startObject(const ObjectStyle& style) {
        before_ = style.first;
        between_ = style.next;
        close_ = style.close;
        depth_ = style.depth;
        started_ = false;
    }
    void endObject() {
        if (started_)
            put(close_);
        else
            put(emptyObject);
    }

    template <std::size_t N>
    void number(const char (&key)[N], float value) {
        done(handover::putSingleText(member(key, handover::singleTextRoom), value));
    }
    template <std::size_t N>
    void integer(const char (&key)[N], std::int16_t value) {
        constexpr std::size_t integerRoom = 8;  // "-32768" and more
        char* at = member(key, integerRoom);
        done(std::to_chars(at, at + integerRoom, value).ptr);
    }
    template <std::size_t N>
    void text(const char (&key)[N], const std::string& value) {
        done(handover::putCp437JsonString(member(key, handover::cp437JsonRoom(value.size())), value));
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
        done(member(key, 0));
        putNumberList(values.data(), values.size(), depth_);
    }
    template <std::size_t N, std::size_t M>
    void numberArray(const char (&key)[N], const std::array<float, M>& values) {
        done(member(key, 0));
        putNumberList(values.data(), M, depth_);
    }
    template <std::size_t N>
    void texts(const char (&key)[N], const std::vector<std::string>& values) {
        done(member(key, 0));
        putLines(values.size(), [&](std::size_t i) { putText(values[i]); });
    }
    template <std::size_t N>
    void table(const char (&key)[N], const Table& rows) {
        done(member(key, 0));
        const int rowDepth = depth_ + 1;
        putLines(rows.size(), [&](std::size_t i) { putNumberList(rows[i].data(), rows[i].size(), rowDepth); });
    }
    template <std::size_t N>
    void nameGrid(const char (&key)[N], const NameGrid& rows) {
        done(member(key, 0));
        putLines(rows.size(), [&](std::size_t i) {
            const std::vector<std::string>& row = rows[i];
            put(openList);
            for (std::size_t k = 0; k < row.size(); ++k) {
                if (k > 0) put(comma);
                putText(row[k]);
            }
            put(closeList);
        });
    }
    template <std::size_t N>
    void components(const char (&key)[N], const std::vector<Component>& rows) {
        records(key, rows, [](JsonWriter& w, const Component& c) { handover::visitComponent(w, c); });
    }
    template <std::size_t N>
    void weapons(const char (&key)[N], const std::vector<Weapon>& rows) {
        records(key, rows, [](JsonWriter& w, const Weapon& r) { handover::visitWeapon(w, r); });
    }

    // The kept values of unknown keys, after the known ones (checked before
    // anything was written).
    void unknownKeys(const UnknownKeys& unknown) {
        std::string literal;
        for (const auto& [key, value] : unknown) {
            separate();
            literal.clear();
            handover::appendJsonString(literal, key);
            put(literal);
            put(colon);
            put(value);
        }
    }

    void flush() {
        if (!stream_) return;
        stream_->write(buffer_.data(), static_cast<std::streamsize>(used()));
        at_ = buffer_.data();
    }
    std::string take() {
        buffer_.resize(used());
        at_ = end_ = buffer_.data();
        return std::move(buffer_);
    }

private:
    // Room is always kept for one piece more than asked for, so that a
    // piece can be copied whole at the end of what was asked for.
    static constexpr std::size_t spare = sizeof(Piece);

    std::ostream* stream_;
    std::string buffer_;
    char* at_;
    char* end_;
    // The object being written.
    Piece before_;   // what comes before its next member
    Piece between_;  // what separates its members
    Piece close_;
    int depth_ = 0;
    bool started_ = false;

    std::size_t used() const { return static_cast<std::size_t>(at_ - buffer_.data()); }

    // Where `n` characters can go next.
    char* room(std::size_t n) {
        if (n + spare > static_cast<std::size_t>(end_ - at_)) makeRoom(n + spare);
        return at_;
    }
    void done(char* end) { at_ = end; }
    [[gnu::noinline]] void makeRoom(std::size_t n) {
        flush();
        if (n <= static_cast<std::size_t>(end_ - at_)) return;
        const std::size_t kept = used();
        buffer_.resize(std::max(2 * buffer_.size(), kept + n));
        at_ = buffer_.data() + kept;
        end_ = buffer_.data() + buffer_.size();
    }

    void put(const Piece& p) { done(handover::putBlock(room(0), p)); }
    void put(std::string_view text) {
        char* at = room(text.size());
        if (!text.empty()) std::memcpy(at, text.data(), text.size());  // an empty view may hold no pointer
        done(at + text.size());
    }
    void putText(const std::string& cp437) {
        done(handover::putCp437JsonString(room(handover::cp437JsonRoom(cp437.size())), cp437));
    }

    void separate() {
        done(handover::putBlock(room(0), before_));
        before_ = between_;
        started_ = true;
    }
    // Writes what comes before the member and its key; gives where the value
    // goes, with room for `valueRoom` characters.
    template <std::size_t N>
    char* member(const char (&key)[N], std::size_t valueRoom) {
        constexpr std::size_t keyLength = N - 1;
        char* at = handover::putBlock(room(sizeof(Piece) + keyLength + 4 + valueRoom), before_);
        before_ = between_;
        started_ = true;
        *at++ = '"';
        at = putFixed<keyLength>(at, key);
        return putFixed<3>(at, "\": ");
    }

    void putNumberList(const float* values, std::size_t count, int depth) {
        // Long lists wrap after ten numbers, each line at the list's depth.
        constexpr std::size_t perLine = 10;
        constexpr std::size_t numberRoom = 2 + handover::singleTextRoom;  // ", " and the number
        if (count <= perLine) {
            char* at = room(2 + count * numberRoom);
            *at++ = '[';
            for (std::size_t i = 0; i < count; ++i) {
                if (i > 0) at = handover::putBlock(at, comma);
                at = handover::putSingleText(at, values[i]);
            }
            *at++ = ']';
            done(at);
            return;
        }
        const ListIndents& indents = listIndents[depth];
        put(openList);
        for (std::size_t first = 0; first < count; first += perLine) {
            const std::size_t last = std::min(count, first + perLine);
            char* at = handover::putBlock(room(2 * sizeof(Piece) + perLine * numberRoom), first == 0 ? firstLine : nextLine);
            at = handover::putBlock(at, indents.element);
            for (std::size_t i = first; i < last; ++i) {
                if (i > first) at = handover::putBlock(at, comma);
                at = handover::putSingleText(at, values[i]);
            }
            done(at);
        }
        put(indents.close);
    }

    // Elements one per line inside brackets; `item(i)` writes element i.
    template <class Item>
    void putLines(std::size_t count, Item item) {
        if (count == 0) {
            put(emptyList);
            return;
        }
        const ListIndents& indents = listIndents[depth_];
        put(openList);
        for (std::size_t i = 0; i < count; ++i) {
            char* at = handover::putBlock(room(sizeof(Piece)), i == 0 ? firstLine : nextLine);
            done(handover::putBlock(at, indents.element));
            item(i);
        }
        put(indents.close);
    }

    template <std::size_t N, class Record, class Visit>
    void records(const char (&key)[N], const std::vector<Record>& rows, Visit visit) {
        done(member(key, 0));
        // Each row is an object of its own; the one being written goes on after.
        const Piece before = before_, between = between_, close = close_;
        const int depth = depth_;
        putLines(rows.size(), [&](std::size_t i) {
            startObject(lineStyle);
            visit(*this, rows[i]);
            unknownKeys(rows[i].unknown);
            endObject();
        });
        before_ = before;
        between_ = between;
        close_ = close;
        depth_ = depth;
        started_ = true;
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

// Whether a kept value is JSON: the reader's tree takes nearly every one,
// without an allocation per value; the library's parser decides the rest.
bool isJson(handover::JsonTree& tree, const std::string& value) {
    return tree.parse(value) || handover::Json::accept(value);
}

// A kept unknown value goes back only when it is valid JSON under a key the
// layout does not have; `where()` gives the object's key path, for the
// message.
template <class Where>
void checkUnknownKeys(const UnknownKeys& unknown, const std::set<std::string, std::less<>>& known, Where where,
                      handover::JsonTree& tree) {
    for (const auto& member : unknown) {
        const std::string& key = member.first;
        const std::string& value = member.second;
        auto path = [&] {
            const std::string object = where();
            return object.empty() ? key : object + "." + key;
        };
        if (known.count(key)) throw HandoverError("key \"" + path() + "\": kept as unknown but is a known key");
        if (!isJson(tree, value)) throw HandoverError("key \"" + path() + "\": kept value is not valid JSON");
    }
}

// Walks the record arrays and checks their rows' unknown keys, in the order
// they are written; the other members hold no unknown keys.
struct UnknownKeysCheck {
    handover::JsonTree tree;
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
                checkUnknownKeys(
                    rows[i].unknown, known, [&] { return std::string(key) + "[" + std::to_string(i) + "]"; }, tree);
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
    checkUnknownKeys(state.unknown, known, [] { return std::string(); }, rows.tree);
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

// The buffer of a stream: the text goes there a block at a time.
constexpr std::size_t streamBlock = 64 * 1024;

std::size_t estimatedSize(const DesignState& state) {
    SizeEstimate e;
    handover::visitState(e, state);
    return e.size + SizeEstimate::ofUnknownKeys(state.unknown) + 8;
}

// Every kept unknown key is checked before anything is written.
void putState(JsonWriter& out, const DesignState& state) {
    checkAllUnknownKeys(state);
    out.startObject(blockStyle);
    handover::visitState(out, state);
    out.unknownKeys(state.unknown);
    out.endObject();
}

}  // namespace

std::string stateToJson(const DesignState& state) {
    JsonWriter out(nullptr, estimatedSize(state));
    putState(out, state);
    return out.take();
}

void writeStateJson(std::ostream& stream, const DesignState& state) {
    JsonWriter out(&stream, streamBlock);
    putState(out, state);
    out.flush();
}

}  // namespace pd
