#include "handover/handover_json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "handover/handover.h"
#include "platform/cp437.h"

namespace pd::handover {

namespace {

// The parser's reason, without the library's own tag in brackets.
std::string notJson(const nlohmann::json::exception& e) {
    std::string what = e.what();
    if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
        what.erase(0, close + 2);
    return "not valid JSON: " + what;
}

// Follows the parse and keeps nothing but the parser's reason for a refusal.
struct SyntaxOnly {
    using string_t = Json::string_t;
    std::string error;
    std::size_t position = 0;  // the bytes read when it stopped
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Json::number_integer_t) { return true; }
    bool number_unsigned(Json::number_unsigned_t) { return true; }
    bool number_float(Json::number_float_t, const string_t&) { return true; }
    bool string(string_t&) { return true; }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_object() { return true; }
    bool end_array() { return true; }
    bool key(string_t&) { return true; }
    bool parse_error(std::size_t at, const std::string&, const nlohmann::json::exception& e) {
        error = notJson(e);
        position = at;
        return false;
    }
};

// Builds the document like the library's own DOM builder, but keeps the text
// of fractional numbers and refuses duplicate keys.
class KeepingBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    Json root;
    std::string error;

    bool null() { return put(Json(nullptr)) != nullptr; }
    bool boolean(bool b) { return put(Json(b)) != nullptr; }
    bool number_integer(number_integer_t n) { return put(Json(n)) != nullptr; }
    bool number_unsigned(number_unsigned_t n) { return put(Json(n)) != nullptr; }
    bool number_float(number_float_t, const string_t& text) {
        return put(Json::binary(std::vector<std::uint8_t>(text.begin(), text.end()))) != nullptr;
    }
    bool string(string_t& s) { return put(Json(std::move(s))) != nullptr; }
    bool binary(binary_t&) { return false; }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t& k) {
        Level& top = stack_.back();
        for (const auto& [name, value] : top.members)
            if (name == k) {
                error = "key \"" + childPath(top, k) + "\" appears twice";
                return false;
            }
        top.pendingKey = std::move(k);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) {
        error = notJson(e);
        return false;
    }

private:
    // An open array or object. An object's members wait in a list of their
    // own until it closes: the object's own list holds its keys as constants,
    // so growing it would copy every member, nested values and all, where
    // this list moves them.
    struct Level {
        Json* value;
        std::string path;
        std::string pendingKey;
        std::vector<std::pair<std::string, Json>> members;
    };
    std::vector<Level> stack_;

    static std::string childPath(const Level& level, const std::string& k) {
        return level.path.empty() ? k : level.path + "." + k;
    }

    // Puts a value where the parser stands; returns it with its path.
    Json* put(Json&& v, std::string* path = nullptr) {
        if (stack_.empty()) {
            root = std::move(v);
            if (path) path->clear();
            return &root;
        }
        Level& top = stack_.back();
        if (top.value->is_array()) {
            if (path) *path = top.path + "[" + std::to_string(top.value->size()) + "]";
            top.value->push_back(std::move(v));
            return &top.value->back();
        }
        if (path) *path = childPath(top, top.pendingKey);
        // No member is added while this one is open, so it stays in place.
        top.members.emplace_back(std::move(top.pendingKey), std::move(v));
        return &top.members.back().second;
    }

    bool open(Json&& container) {
        if (stack_.size() >= deepestNesting) {
            error = "values nested deeper than " + std::to_string(deepestNesting) + " levels";
            return false;
        }
        std::string path;
        Json* v = put(std::move(container), &path);
        stack_.push_back(Level{v, std::move(path), {}, {}});
        return true;
    }

    bool close() {
        Level& top = stack_.back();
        if (top.value->is_object()) {
            auto& object = top.value->get_ref<Json::object_t&>();
            object.reserve(top.members.size());
            // The keys are known to differ: the list's own append, without
            // the map's search for the key.
            for (auto& [name, value] : top.members) object.emplace_back(std::move(name), std::move(value));
        }
        stack_.pop_back();
        return true;
    }
};

void appendValue(const Json& v, std::string& out) {
    if (v.is_binary()) {
        out.append(v.get_binary().begin(), v.get_binary().end());
    } else if (v.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [k, item] : v.items()) {
            if (!first) out += ", ";
            first = false;
            out += jsonString(k);
            out += ": ";
            appendValue(item, out);
        }
        out += '}';
    } else if (v.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& item : v) {
            if (!first) out += ", ";
            first = false;
            appendValue(item, out);
        }
        out += ']';
    } else if (v.is_string()) {
        out += jsonString(v.get_ref<const std::string&>());
    } else {
        out += v.dump();
    }
}

}  // namespace

Json parseKeepingNumbers(std::string_view text, const std::string& fileName) {
    KeepingBuilder builder;
    bool ok = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true);
    if (!ok) throw HandoverError(fileName + ": " + builder.error);
    return std::move(builder.root);
}

void refuseIfNotJson(std::string_view text, const std::string& fileName) {
    SyntaxOnly syntax;
    if (!Json::sax_parse(text.begin(), text.end(), &syntax, nlohmann::json::input_format_t::json, true))
        throw HandoverError(fileName + ": " + syntax.error);
}

namespace {

// The parser's "last read" text of the bytes it read: control characters
// as <U+XXXX>.
std::string lastReadText(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) <= 0x1F) {
            constexpr char hex[] = "0123456789ABCDEF";
            out += "<U+00";
            out += hex[static_cast<unsigned char>(c) >> 4];
            out += hex[c & 0xF];
            out += '>';
        } else {
            out += c;
        }
    }
    return out;
}

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

void refuseAtFault(std::string_view text, std::size_t resumeAt, std::size_t stoppedAt, std::string_view lead,
                   std::size_t lastTokenAt, const std::string& fileName) {
    // The parser reads the lead and the text from there up to a little past
    // where the tree stopped; when it reads to the end of that piece (a long
    // token), it reads the lead and the whole rest.
    SyntaxOnly syntax;
    std::string shortText;
    for (std::size_t piece = stoppedAt - resumeAt + 64;; piece = text.size() - resumeAt) {
        const std::string_view tail = text.substr(resumeAt, piece);
        shortText.assign(lead).append(tail);
        const std::string_view shortView(shortText);
        syntax.error.clear();
        if (Json::sax_parse(shortView.begin(), shortView.end(), &syntax, nlohmann::json::input_format_t::json, true)) {
            if (tail.size() == text.size() - resumeAt) return;
        } else if (syntax.position < shortText.size() || tail.size() == text.size() - resumeAt) {
            break;
        }
    }
    std::string& reason = syntax.error;
    // The parser counted lines and columns from the start of the short text:
    // they are moved to the place where it resumed in the whole text. The
    // lead holds no line end.
    constexpr std::string_view lineWord = "parse error at line ", columnWord = ", column ";
    const std::size_t lineAt = reason.find(lineWord);
    if (lineAt != std::string::npos) {
        const char* first = reason.data() + lineAt + lineWord.size();
        const char* last = reason.data() + reason.size();
        std::size_t line = 0, column = 0;
        const char* lineEnd = std::from_chars(first, last, line).ptr;
        if (std::string_view(lineEnd, static_cast<std::size_t>(last - lineEnd)).substr(0, columnWord.size()) == columnWord) {
            const char* columnEnd = std::from_chars(lineEnd + columnWord.size(), last, column).ptr;
            std::size_t linesBefore = 0, lineStart = 0;
            for (const char* at = text.data(), *end = text.data() + resumeAt;
                 (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr; ++at) {
                ++linesBefore;
                lineStart = static_cast<std::size_t>(at - text.data()) + 1;
            }
            // A column before the end of the lead is the 0 that the parser
            // gives when it stepped back over a line end: it stays.
            if (line == 1 && column >= lead.size()) column = column - lead.size() + (resumeAt - lineStart);
            line += linesBefore;
            reason.replace(lineAt, static_cast<std::size_t>(columnEnd - (reason.data() + lineAt)),
                           std::string(lineWord) + std::to_string(line) + std::string(columnWord) + std::to_string(column));
        }
    }
    // A fault in a literal (or a byte that begins no token): the parser's
    // "last read" holds every byte since the last string or number began,
    // which in the short text lies in the lead.
    std::size_t token = resumeAt;
    while (token < text.size() && isJsonSpace(text[token])) ++token;
    const char c = token < text.size() ? text[token] : '\0';
    const bool literal = c != '\0' && c != '"' && c != '-' && !(c >= '0' && c <= '9') && std::string_view("{}[],:").find(c) == std::string_view::npos;
    constexpr std::string_view lastReadWord = "; last read: '";
    const std::size_t readAt = reason.find(lastReadWord);
    if (literal && readAt != std::string::npos) {
        // The lead's last string ("") begins at its last quote but one.
        const std::size_t quote = lead.rfind('"');
        const std::size_t leadToken = quote == std::string_view::npos || quote == 0 ? 0 : lead.rfind('"', quote - 1);
        const std::string shown = lastReadText(lead.substr(leadToken == std::string_view::npos ? 0 : leadToken));
        const std::size_t from = lastTokenAt == std::string_view::npos ? 0 : lastTokenAt;
        const std::size_t shownAt = readAt + lastReadWord.size();
        if (reason.compare(shownAt, shown.size(), shown) == 0)
            reason.replace(shownAt, shown.size(), lastReadText(text.substr(from, resumeAt - from)));
    }
    throw HandoverError(fileName + ": " + reason);
}

bool isNumberText(const Json& value) { return value.is_binary(); }

std::string numberTextOf(const Json& value) {
    const auto& bytes = value.get_binary();
    return std::string(bytes.begin(), bytes.end());
}

std::string valueText(const Json& value) {
    std::string out;
    appendValue(value, out);
    return out;
}

namespace {

// The digits of a whole number between -99999 and 99999, and its sign.
char* putWhole(char* out, int whole) {
    if (whole < 0) *out++ = '-';
    unsigned n = static_cast<unsigned>(whole < 0 ? -whole : whole);
    const int digits = n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : n < 10000 ? 4 : 5;
    for (int k = digits - 1; k >= 0; --k) {
        out[k] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    return out + digits;
}

}  // namespace

char* putOtherSingleText(char* out, float value) {
    auto put = [&out](std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    };
    // A small whole number is its digits (the shortest text too). Most values
    // of a design are such, so they are looked at first.
    if (std::fabs(value) < 100000) {  // false for NaN
        const int whole = static_cast<int>(value);
        if (static_cast<float>(whole) == value) {
            if (whole == 0) return std::signbit(value) ? put("-0.0") : put("0");  // "-0" would read as 0
            return putWhole(out, whole);
        }
        return std::to_chars(out, out + singleTextRoom, value).ptr;
    }
    if (std::isnan(value)) return put("\"NaN\"");
    if (std::isinf(value)) return put(value > 0 ? "\"Infinity\"" : "\"-Infinity\"");
    return std::to_chars(out, out + singleTextRoom, value).ptr;
}

std::string singleText(float value) {
    char buffer[singleTextRoom];
    return std::string(buffer, putSingleText(buffer, value));
}

namespace {

// How a byte stands inside a JSON string literal: itself, an escape, or for
// code page 437's upper half the UTF-8 form of its character, each in one
// block.
struct JsonForms {
    TextBlock of[256];
};

TextBlock formOf(unsigned char c) {
    TextBlock form;
    auto set = [&form](std::string_view text) {
        std::memcpy(form.text, text.data(), text.size());
        form.length = static_cast<unsigned char>(text.size());
    };
    constexpr char hex[] = "0123456789abcdef";
    switch (c) {
        case '"': set("\\\""); break;
        case '\\': set("\\\\"); break;
        case '\b': set("\\b"); break;
        case '\f': set("\\f"); break;
        case '\n': set("\\n"); break;
        case '\r': set("\\r"); break;
        case '\t': set("\\t"); break;
        default:
            if (c < 0x20) {
                const char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]};
                set(std::string_view(escape, sizeof escape));
            } else if (c < 0x80) {
                set(std::string_view(reinterpret_cast<const char*>(&c), 1));
            } else {
                std::string utf8;
                appendUtf8(utf8, cp437ToUnicode(c));
                set(utf8);
            }
    }
    return form;
}

// The forms of all 256 bytes, made once. Bytes below 0x80 are the same in
// code page 437 and in UTF-8 text.
const JsonForms& jsonForms() {
    static const JsonForms forms = [] {
        JsonForms made{};
        for (int c = 0; c < 256; ++c) made.of[c] = formOf(static_cast<unsigned char>(c));
        return made;
    }();
    return forms;
}

}  // namespace

std::size_t utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
    return length;
}

void appendJsonString(std::string& out, std::string_view utf8) {
    const JsonForms& forms = jsonForms();
    out += '"';
    // Runs of bytes that go as they are take one append each. Only printable
    // ASCII has a form of one byte (the upper half's are characters of two
    // or three).
    std::size_t plain = 0;  // the start of the bytes not yet appended
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const TextBlock& form = forms.of[c];
        if (form.length == 1) continue;
        if (c >= 0x80) {
            // A whole character goes as it is; a byte that begins none is U+FFFD.
            if (const std::size_t length = utf8Length(utf8, i); length > 0) {
                i += length - 1;
                continue;
            }
            out.append(utf8.data() + plain, i - plain);
            out += "\xEF\xBF\xBD";
        } else {
            out.append(utf8.data() + plain, i - plain);
            out.append(form.text, form.length);
        }
        plain = i + 1;
    }
    out.append(utf8.data() + plain, utf8.size() - plain);
    out += '"';
}

namespace {

char* putEach(char* out, const char* at, const char* end, const JsonForms& forms) {
    for (; at != end; ++at) out = putBlock(out, forms.of[static_cast<unsigned char>(*at)]);
    return out;
}

}  // namespace

char* putCp437JsonString(char* out, std::string_view cp437) {
    const JsonForms& forms = jsonForms();
    *out++ = '"';
    // Eight bytes at a time: a word of plain bytes goes as it is, and one of
    // code 0 as eight escapes; only the others go byte by byte.
    const char* at = cp437.data();
    const char* const end = at + cp437.size();
    for (; end - at >= 8; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        if (stopsIn(word) == 0) {
            std::memcpy(out, at, 8);
            out += 8;
        } else if (word == 0) {
            std::memcpy(out, eightNulEscapes.data(), eightNulEscapes.size());
            out += eightNulEscapes.size();
        } else {
            out = putEach(out, at, at + 8, forms);
        }
    }
    // The last bytes of a text of a word or more: when the word that ends
    // the text is plain, so are the bytes before them that it takes in, which
    // went as themselves, so the word goes again over where they went.
    if (const std::size_t tail = static_cast<std::size_t>(end - at); tail > 0 && cp437.size() >= 8) {
        std::uint64_t last;
        std::memcpy(&last, end - 8, sizeof last);
        if (stopsIn(last) == 0) {
            std::memcpy(out - (8 - tail), end - 8, 8);
            out += tail;
            at = end;
        }
    }
    out = putEach(out, at, end, forms);
    *out++ = '"';
    return out;
}

std::string jsonString(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 2);
    appendJsonString(out, utf8);
    return out;
}

}  // namespace pd::handover
