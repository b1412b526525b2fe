// Writing a design state as hand-over text: one key per line at the top,
// one record or table row per line, so the file stays readable. The text is
// made as it goes, into one buffer that a stream takes a block at a time.
#include <algorithm>
#include <cstring>
#include <ostream>
#include <set>

#include "handover/handover.h"
#include "handover/handover_json.h"
#include "handover/handover_layout.h"

namespace pd {

namespace {


// The text being made, in a buffer of its own; with a stream, the buffer
// goes there whenever it is full.
class JsonOut {
public:
    explicit JsonOut(std::ostream* stream) : stream_(stream) { buffer_.resize(blockSize); }

    void put(std::string_view text) {
        if (text.empty()) return;  // an empty view may hold no pointer at all
        std::memcpy(room(text.size()), text.data(), text.size());
        used_ += text.size();
    }
    // The start of a member: what separates it, its indent, "key": .
    void putMember(std::string_view separator, std::string_view indent, std::string_view key) {
        char* out = room(separator.size() + indent.size() + key.size() + 4);
        auto copy = [&out](std::string_view text) {
            if (text.empty()) return;  // an empty view may hold no pointer at all
            std::memcpy(out, text.data(), text.size());
            out += text.size();
        };
        copy(separator);
        copy(indent);
        *out++ = '"';
        copy(key);
        copy("\": ");
        done(out);
    }
    void putSingle(float value) { done(handover::putSingleText(room(handover::singleTextRoom), value)); }
    // A key or text as a JSON string literal.
    void putString(std::string_view utf8) {
        std::string literal;
        handover::appendJsonString(literal, utf8);
        put(literal);
    }
    void putCp437(std::string_view cp437) {
        done(handover::putCp437JsonString(room(handover::cp437JsonRoom(cp437.size())), cp437));
    }
    void flush() {
        if (!stream_) return;
        stream_->write(buffer_.data(), static_cast<std::streamsize>(used_));
        used_ = 0;
    }
    std::string take() {
        buffer_.resize(used_);
        used_ = 0;
        return std::move(buffer_);
    }

private:
    static constexpr std::size_t blockSize = 64 * 1024;
    std::ostream* stream_;
    std::string buffer_;
    std::size_t used_ = 0;

    // Where `n` characters can go next.
    char* room(std::size_t n) {
        if (used_ + n > buffer_.size()) {
            flush();
            if (used_ + n > buffer_.size()) buffer_.resize(std::max(2 * buffer_.size(), used_ + n));
        }
        return buffer_.data() + used_;
    }
    void done(char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
};

void putText(JsonOut& out, std::string_view cp437) { out.putCp437(cp437); }

void putNumberList(JsonOut& out, const float* values, std::size_t count, std::string_view indent) {
    // Long lists wrap after ten numbers.
    constexpr std::size_t perLine = 10;
    out.put("[");
    const bool wrap = count > perLine;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out.put(",");
        if (wrap && i % perLine == 0) {
            out.put("\n");
            out.put(indent);
            out.put("  ");
        } else if (i > 0) {
            out.put(" ");
        }
        out.putSingle(values[i]);
    }
    if (wrap) {
        out.put("\n");
        out.put(indent);
    }
    out.put("]");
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
        out.put(i == 0 ? "\n" : ",\n");
        out.put(indent);
        out.put("  ");
        item(i);
    }
    out.put("\n");
    out.put(indent);
    out.put("]");
}

// Writes the members of one object as "key": value, either one member per
// line (a block) or all on one line.
class ObjectWriter {
public:
    ObjectWriter(JsonOut& out, bool block, std::string_view indent) : out_(out), block_(block), indent_(indent) {}

    void number(const char* key, float value) {
        member(key);
        out_.putSingle(value);
    }
    void integer(const char* key, std::int16_t value) {
        member(key);
        out_.put(std::to_string(value));
    }
    void text(const char* key, const std::string& value) {
        member(key);
        putText(out_, value);
    }
    void fixedText(const char* key, const std::string& value, std::size_t width) {
        member(key);
        // The text as the record holds it, cut or padded to its width.
        if (value.size() == width) {
            putText(out_, value);
        } else {
            putText(out_, pd::fixedText(value, width));
        }
    }
    void numbers(const char* key, const std::vector<float>& values) {
        member(key);
        putNumberList(out_, values.data(), values.size(), indent_);
    }
    template <std::size_t N>
    void numberArray(const char* key, const std::array<float, N>& values) {
        member(key);
        putNumberList(out_, values.data(), N, indent_);
    }
    void texts(const char* key, const std::vector<std::string>& values) {
        member(key);
        putLines(out_, values.size(), indent_, [&](std::size_t i) { putText(out_, values[i]); });
    }
    void table(const char* key, const Table& rows) {
        member(key);
        const std::string rowIndent = std::string(indent_) + "  ";
        putLines(out_, rows.size(), indent_,
                 [&](std::size_t i) { putNumberList(out_, rows[i].data(), rows[i].size(), rowIndent); });
    }
    void nameGrid(const char* key, const NameGrid& rows) {
        member(key);
        putLines(out_, rows.size(), indent_, [&](std::size_t i) {
            out_.put("[");
            for (std::size_t k = 0; k < rows[i].size(); ++k) {
                if (k > 0) out_.put(", ");
                putText(out_, rows[i][k]);
            }
            out_.put("]");
        });
    }
    void components(const char* key, const std::vector<Component>& rows) {
        records(key, rows, [](ObjectWriter& w, const Component& c) { handover::visitComponent(w, c); });
    }
    void weapons(const char* key, const std::vector<Weapon>& rows) {
        records(key, rows, [](ObjectWriter& w, const Weapon& r) { handover::visitWeapon(w, r); });
    }

    // The kept values of unknown keys, after the known ones (checked before
    // anything was written).
    void unknownKeys(const UnknownKeys& unknown) {
        for (const auto& [key, value] : unknown) {
            separate();
            out_.putString(key);
            out_.put(": ");
            out_.put(value);
        }
    }

    void end() {
        if (members_ == 0)
            out_.put("{}");
        else
            out_.put(block_ ? "\n}\n" : "}");
    }

private:
    JsonOut& out_;
    bool block_;
    std::string_view indent_;
    std::size_t members_ = 0;

    void separate() {
        if (members_++ == 0)
            out_.put(block_ ? "{\n" : "{");
        else
            out_.put(block_ ? ",\n" : ", ");
        if (block_) out_.put(indent_);
    }
    // A key of the layout: a plain name that needs no escape.
    void member(std::string_view key) {
        const bool first = members_++ == 0;
        const std::string_view separator = first ? (block_ ? "{\n" : "{") : (block_ ? ",\n" : ", ");
        out_.putMember(separator, block_ ? indent_ : std::string_view(), key);
    }

    template <class Record, class Visit>
    void records(const char* key, const std::vector<Record>& rows, Visit visit) {
        member(key);
        putLines(out_, rows.size(), indent_, [&](std::size_t i) {
            ObjectWriter fields(out_, false, "");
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
// they are written.
struct UnknownKeysCheck : KeyNames {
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

void putState(JsonOut& out, const DesignState& state) {
    checkAllUnknownKeys(state);
    ObjectWriter top(out, true, "  ");
    handover::visitState(top, state);
    top.unknownKeys(state.unknown);
    top.end();
}

}  // namespace

std::string stateToJson(const DesignState& state) {
    JsonOut out(nullptr);
    putState(out, state);
    return out.take();
}

void writeStateJson(std::ostream& stream, const DesignState& state) {
    JsonOut out(&stream);
    putState(out, state);
    out.flush();
}

}  // namespace pd
