// Writing a design state as hand-over text: one key per line at the top,
// one record or table row per line, so the file stays readable.
#include <set>

#include "platform/cp437.h"
#include "handover/handover.h"
#include "handover/handover_json.h"
#include "handover/handover_layout.h"

namespace pd {

namespace {

using handover::jsonString;
using handover::singleText;

std::string textOf(std::string_view cp437) { return jsonString(cp437ToUtf8(cp437)); }

std::string numberList(const float* values, std::size_t count, const std::string& indent) {
    // Long lists wrap after ten numbers.
    constexpr std::size_t perLine = 10;
    std::string out = "[";
    bool wrap = count > perLine;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += ",";
        if (wrap && i % perLine == 0) out += "\n" + indent + "  ";
        else if (i > 0) out += " ";
        out += singleText(values[i]);
    }
    if (wrap) out += "\n" + indent;
    out += "]";
    return out;
}

std::string textList(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += ", ";
        out += textOf(texts[i]);
    }
    return out + "]";
}

// Elements one per line inside brackets.
std::string lines(const std::vector<std::string>& items, const std::string& indent) {
    if (items.empty()) return "[]";
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += (i == 0 ? "\n" : ",\n") + indent + "  " + items[i];
    }
    return out + "\n" + indent + "]";
}

// Collects the members of one object as "key": value texts.
class ObjectWriter {
public:
    ObjectWriter(std::string path, std::string indent) : path_(std::move(path)), indent_(std::move(indent)) {}

    void number(const char* key, float value) { add(key, singleText(value)); }
    void integer(const char* key, std::int16_t value) { add(key, std::to_string(value)); }
    void text(const char* key, const std::string& value) { add(key, textOf(value)); }
    void fixedText(const char* key, const std::string& value, std::size_t width) {
        add(key, textOf(pd::fixedText(value, width)));
    }
    void numbers(const char* key, const std::vector<float>& values) {
        add(key, numberList(values.data(), values.size(), indent_));
    }
    template <std::size_t N>
    void numberArray(const char* key, const std::array<float, N>& values) {
        add(key, numberList(values.data(), N, indent_));
    }
    void texts(const char* key, const std::vector<std::string>& values) {
        std::vector<std::string> items;
        for (const auto& t : values) items.push_back(textOf(t));
        add(key, lines(items, indent_));
    }
    void table(const char* key, const Table& rows) {
        std::vector<std::string> items;
        for (const auto& row : rows) items.push_back(numberList(row.data(), row.size(), indent_ + "  "));
        add(key, lines(items, indent_));
    }
    void nameGrid(const char* key, const NameGrid& rows) {
        std::vector<std::string> items;
        for (const auto& row : rows) items.push_back(textList(row));
        add(key, lines(items, indent_));
    }
    void components(const char* key, const std::vector<Component>& rows) {
        records(key, rows, [](ObjectWriter& w, const Component& c) { handover::visitComponent(w, c); });
    }
    void weapons(const char* key, const std::vector<Weapon>& rows) {
        records(key, rows, [](ObjectWriter& w, const Weapon& r) { handover::visitWeapon(w, r); });
    }

    // Appends the kept values of unknown keys, after the known ones.
    void unknownKeys(const UnknownKeys& unknown) {
        for (const auto& [key, value] : unknown) {
            std::string p = path(key);
            if (known_.count(key)) throw HandoverError("key \"" + p + "\": kept as unknown but is a known key");
            if (!handover::Json::accept(value)) throw HandoverError("key \"" + p + "\": kept value is not valid JSON");
            members_.push_back(jsonString(key) + ": " + value);
        }
    }

    // All members on one line.
    std::string inlineText() const {
        std::string out = "{";
        for (std::size_t i = 0; i < members_.size(); ++i) out += (i ? ", " : "") + members_[i];
        return out + "}";
    }
    // One member per line.
    std::string blockText() const { return members_.empty() ? "{}" : "{\n" + joinedLines() + "\n}\n"; }

private:
    std::string path_;
    std::string indent_;
    std::vector<std::string> members_;
    std::set<std::string, std::less<>> known_;

    std::string path(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

    void add(const char* key, std::string value) {
        known_.insert(key);
        members_.push_back(jsonString(key) + ": " + std::move(value));
    }

    std::string joinedLines() const {
        std::string out;
        for (std::size_t i = 0; i < members_.size(); ++i) out += (i ? ",\n" : "") + indent_ + members_[i];
        return out;
    }

    template <class Record, class Visit>
    void records(const char* key, const std::vector<Record>& rows, Visit visit) {
        std::vector<std::string> items;
        items.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ObjectWriter fields(path(key) + "[" + std::to_string(i) + "]", "");
            visit(fields, rows[i]);
            fields.unknownKeys(rows[i].unknown);
            items.push_back(fields.inlineText());
        }
        add(key, lines(items, indent_));
    }
};

}  // namespace

std::string stateToJson(const DesignState& state) {
    ObjectWriter top("", "  ");
    handover::visitState(top, state);
    top.unknownKeys(state.unknown);
    return top.blockText();
}

}  // namespace pd
