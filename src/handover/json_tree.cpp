#include "handover/json_tree.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "handover/handover_json.h"

namespace pd::handover {

namespace {


// What a byte is to the scanner: one table look, where a chain of
// comparisons would cost one branch each.
constexpr std::uint8_t isSpace = 1, isDigit = 2;
constexpr auto byteClasses = [] {
    std::array<std::uint8_t, 256> t{};
    t[' '] = t['\t'] = t['\n'] = t['\r'] = isSpace;
    for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = isDigit;
    return t;
}();
bool spaceAt(const char* at) { return byteClasses[static_cast<unsigned char>(*at)] == isSpace; }
bool digitAt(const char* at) { return byteClasses[static_cast<unsigned char>(*at)] == isDigit; }

// A hex digit's value, 16 for a byte that is none.
constexpr auto hexValues = [] {
    std::array<std::uint8_t, 256> t{};
    for (auto& v : t) v = 16;
    for (int c = 0; c < 10; ++c) t[static_cast<std::size_t>('0' + c)] = static_cast<std::uint8_t>(c);
    for (int c = 0; c < 6; ++c) {
        t[static_cast<std::size_t>('a' + c)] = static_cast<std::uint8_t>(10 + c);
        t[static_cast<std::size_t>('A' + c)] = static_cast<std::uint8_t>(10 + c);
    }
    return t;
}();

// Words of eight bytes (stopsIn marks the end of a string's plain run).
constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
// A mark on each byte that is not 0, exact at every byte.
std::uint64_t nonZeroBytes(std::uint64_t w) { return (((w & ~highs) + ~highs) | w) & highs; }
// A mark on each byte that is not JSON space.
std::uint64_t notSpaceIn(std::uint64_t w) {
    return nonZeroBytes(w ^ (' ' * ones)) & nonZeroBytes(w ^ ('\n' * ones)) & nonZeroBytes(w ^ ('\r' * ones)) &
           nonZeroBytes(w ^ ('\t' * ones));
}
// The place of the lowest marked byte of a word read from memory.
int firstMarked(std::uint64_t marks) {
    return (std::endian::native == std::endian::little ? std::countr_zero(marks) : std::countl_zero(marks)) / 8;
}

// The first byte from `at` that `marks` (one of the above) marks, looked for
// eight bytes at a time; where fewer than eight are left when no word has one.
template <class Marks>
const char* upToMark(const char* at, const char* end, Marks marks) {
    while (end - at >= 8) {
        std::uint64_t w;
        std::memcpy(&w, at, 8);
        if (const std::uint64_t marked = marks(w)) return at + firstMarked(marked);
        at += 8;
    }
    return at;
}

// A key's hash from its length and its first, second and last bytes, with
// no loop: equal keys have equal hashes, so a key is compared only with the
// keys of its object that share its hash.
std::uint64_t keyHash(std::string_view key) {
    std::uint64_t h = key.size();
    if (!key.empty()) {
        const auto byte = [&key](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(key[i])); };
        h = h << 24 | byte(0) << 16 | byte(key.size() / 2) << 8 | byte(key.size() - 1);
    }
    h *= 0x9E3779B97F4A7C15u;
    return h ^ (h >> 29);
}

// Whether a number of JSON's form that a double cannot hold lies beyond the
// largest double, not below the smallest: whether its first digit that is
// not 0 stands before the decimal point, counting the exponent.
bool beyondTheLargestDouble(std::string_view number) {
    std::size_t i = number[0] == '-' ? 1 : 0;
    const std::size_t wholeStart = i;
    while (i < number.size() && number[i] >= '0' && number[i] <= '9') ++i;
    const std::size_t wholeDigits = i - wholeStart;
    std::int64_t place = 0;  // of the first digit that is not 0, 0 for the units
    if (!(wholeDigits == 1 && number[wholeStart] == '0')) {
        place = static_cast<std::int64_t>(wholeDigits) - 1;
    } else {
        place = -1;
        if (i < number.size() && number[i] == '.')
            for (++i; i < number.size() && number[i] == '0'; ++i) --place;
    }
    while (i < number.size() && number[i] != 'e' && number[i] != 'E') ++i;
    std::int64_t exponent = 0;
    if (i < number.size()) {
        ++i;
        const bool negative = number[i] == '-';
        if (number[i] == '-' || number[i] == '+') ++i;
        // Far beyond any double either way: the count stops there.
        for (; i < number.size() && exponent < 1000000; ++i) exponent = exponent * 10 + (number[i] - '0');
        if (negative) exponent = -exponent;
    }
    return place + exponent >= 0;
}

// Writes the UTF-8 form of `u` at `out`; gives the end.
char* putUtf8(char* out, char32_t u) {
    if (u < 0x80) {
        *out++ = static_cast<char>(u);
    } else if (u < 0x800) {
        *out++ = static_cast<char>(0xC0 | (u >> 6));
        *out++ = static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (u >> 12));
        *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (u & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (u >> 18));
        *out++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

}  // namespace

void JsonTree::skipSpace() {
    // Mostly there is no space or one; a line end with its indent is
    // stepped over eight bytes at a time.
    if (at_ == end_ || !spaceAt(at_)) return;
    at_ = upToMark(at_ + 1, end_, notSpaceIn);
    while (at_ != end_ && spaceAt(at_)) ++at_;
}

bool JsonTree::parse(std::string_view text) {
    nodes_.clear();
    open_.clear();
    root_ = Node{};
    openHashes_.clear();
    openContainers_.clear();
    decoded_.reset();
    decodedEnd_ = nullptr;
    stoppedBeforeAFault_ = false;
    refusal_.clear();
    faultLead_.clear();
    faultResumesAt_ = 0;
    faultLastTokenAt_ = 0;
    faultStoppedAt_ = 0;
    lastToken_ = nullptr;
    faultPlaced_ = false;
    // About one value in every 16 bytes of a hand-over text as written.
    nodes_.reserve(text.size() / 16 + 1);
    start_ = at_ = text.data();
    end_ = text.data() + text.size();
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        stoppedBeforeAFault_ = true;
        return false;
    }
    skipSpace();
    if (!value(rootPlace, 0)) return faultInValue(start_, "");
    const char* afterValue = at_;
    skipSpace();
    // The library's parser takes a NUL byte for the end of the text.
    if (at_ == end_ || *at_ == '\0') return true;
    return faultAt(afterValue, "\"\"");
}

bool JsonTree::faultAt(const char* resume, std::string_view lead) {
    faultResumesAt_ = static_cast<std::size_t>(resume - start_);
    faultLastTokenAt_ = lastToken_ ? static_cast<std::size_t>(lastToken_ - start_) : std::string_view::npos;
    faultStoppedAt_ = static_cast<std::size_t>(at_ - start_);
    faultLead_ = lead;
    faultPlaced_ = true;
    return false;
}

bool JsonTree::faultInValue(const char* resume, std::string_view lead) {
    if (stoppedBeforeAFault_ || !refusal_.empty()) return false;
    // A fault inside a container that is this value was placed there; the
    // parser reaches that container through this one.
    if (faultPlaced_) {
        faultLead_.insert(0, lead);
        return false;
    }
    return faultAt(resume, lead);
}

std::string JsonTree::placeOfOpenMember() const {
    // Written as the document writes a key's place: "a.b[2].c".
    std::string place;
    for (std::size_t j = 1; j < openContainers_.size(); ++j) {
        const Open& parent = openContainers_[j - 1];
        const std::size_t base = openContainers_[j].base;
        if (parent.object) {
            const std::string_view key = open_[base - 1].key;
            if (!place.empty()) place += '.';
            place += key;
        } else {
            place += '[' + std::to_string(base - parent.base - 1) + ']';
        }
    }
    return place;
}

bool JsonTree::value(std::size_t node, std::size_t depth) {
    if (at_ == end_) return false;
    auto literal = [this](std::string_view word) {
        if (static_cast<std::size_t>(end_ - at_) < word.size() || std::memcmp(at_, word.data(), word.size()) != 0)
            return false;
        at_ += word.size();
        return true;
    };
    switch (*at_) {
        case '{': return container(node, true, depth);
        case '[': return container(node, false, depth);
        case '"': {
            std::string_view s;
            if (!string(s)) return false;
            Node& n = at(node);
            n.kind = Kind::string;
            n.text = s;
            return true;
        }
        case 't':
            at(node).kind = Kind::boolean;
            at(node).truth = true;
            return literal("true");
        case 'f':
            at(node).kind = Kind::boolean;
            return literal("false");
        case 'n': return literal("null");
        default: return number(at(node));
    }
}

bool JsonTree::container(std::size_t node, bool object, std::size_t depth) {
    if (depth >= deepestNesting) {
        refusal_ = "values nested deeper than " + std::to_string(deepestNesting) + " levels";
        return false;
    }
    ++at_;  // the bracket
    const std::size_t base = open_.size();
    openContainers_.push_back(Open{object, base});
    const char close = object ? '}' : ']';
    // After the last token this container took: where the library's parser
    // resumes if the next one is a fault.
    const char* mark = at_;
    bool first = true;
    // One bit for each value of the lowest six bits of the object's key
    // hashes: a key whose bit is not set yet was not given before.
    std::uint64_t seen = 0;
    skipSpace();
    if (at_ != end_ && *at_ == close) {
        ++at_;
    } else {
        for (;;) {
            std::string_view key;
            std::uint64_t hash = 0;
            if (object) {
                if (at_ == end_ || *at_ != '"' || !string(key)) return faultAt(mark, first ? "{" : "{\"\":\"\",");
                // A key given twice is refused, as the document refuses it.
                hash = keyHash(key);
                const std::uint64_t bit = std::uint64_t{1} << (hash & 63);
                if (seen & bit) {
                    for (std::size_t k = base; k < open_.size(); ++k)
                        if (openHashes_[k] == hash && open_[k].key == key) {
                            const std::string place = placeOfOpenMember();
                            refusal_ = "key \"" + (place.empty() ? std::string(key) : place + "." + std::string(key)) +
                                       "\" appears twice";
                            return false;
                        }
                }
                seen |= bit;
                mark = at_;
                // The writer puts ": " after a key.
                if (end_ - at_ >= 2 && at_[0] == ':' && at_[1] == ' ') {
                    at_ += 1;
                } else {
                    skipSpace();
                    if (at_ == end_ || *at_ != ':') return faultAt(mark, "{\"\"");
                }
                ++at_;
                mark = at_;
                skipSpace();
            }
            const std::size_t item = open_.size();
            open_.emplace_back().key = key;
            openHashes_.push_back(hash);
            if (!value(item, depth + 1)) return faultInValue(mark, object ? "{\"\":" : first ? "[" : "[\"\",");
            mark = at_;
            skipSpace();
            if (at_ == end_ || (*at_ != close && *at_ != ',')) return faultAt(mark, object ? "{\"\":\"\"" : "[\"\"");
            if (*at_ == close) {
                ++at_;
                break;
            }
            ++at_;
            mark = at_;
            first = false;
            skipSpace();
        }
    }
    openContainers_.pop_back();
    // The children go to the tree side by side, after those of the
    // containers closed before (their own children among them).
    Node& n = at(node);
    n.kind = object ? Kind::object : Kind::array;
    n.first = static_cast<std::uint32_t>(nodes_.size());
    n.count = static_cast<std::uint32_t>(open_.size() - base);
    nodes_.insert(nodes_.end(), open_.begin() + static_cast<std::ptrdiff_t>(base), open_.end());
    open_.resize(base);
    openHashes_.resize(base);
    return true;
}

bool JsonTree::string(std::string_view& out) {
    ++at_;  // the quote
    const char* start = at_;
    char* decoded = nullptr;    // where this string's decoded characters begin
    char* put = nullptr;        // where the next one goes
    const char* plain = start;  // the start of the characters not yet copied
    const std::string_view rest(start, static_cast<std::size_t>(end_ - start));
    for (;;) {
        // The plain run, eight bytes at a time, then a byte at a time.
        at_ = upToMark(at_, end_, stopsIn);
        if (at_ == end_) return false;
        const auto c = static_cast<unsigned char>(*at_);
        if (c == '"') break;
        if (c < 0x20) return false;
        if (c >= 0x80) {
            const std::size_t length = utf8Length(rest, static_cast<std::size_t>(at_ - start));
            if (length == 0) return false;
            at_ += length;
            continue;
        }
        if (c != '\\') {
            ++at_;
            continue;
        }
        if (!decoded) {
            // Decoded characters never take more room than their escapes, so
            // one buffer the size of the rest of the text holds every string
            // that has one, and none of them moves.
            if (!decoded_) {
                decoded_ = std::make_unique_for_overwrite<char[]>(rest.size());
                decodedEnd_ = decoded_.get();
            }
            decoded = decodedEnd_;
            put = decoded;
        }
        const auto run = static_cast<std::size_t>(at_ - plain);
        if (run > 0) std::memcpy(put, plain, run);
        put += run;
        // A fixed text that was never set is a run of NULs: eight of them
        // are read at a time.
        if (static_cast<std::size_t>(end_ - at_) >= eightNulEscapes.size() &&
            std::memcmp(at_, eightNulEscapes.data(), eightNulEscapes.size()) == 0) {
            std::memset(put, 0, 8);
            put += 8;
            at_ += eightNulEscapes.size();
            plain = at_;
            continue;
        }
        // The escape of an ASCII character as \u00XX, which is how the
        // writer puts control characters (a NUL of a fixed text among them),
        // is read in one step.
        if (end_ - at_ >= 6) {
            std::uint32_t head;
            std::memcpy(&head, at_, 4);
            constexpr std::uint32_t escapeHead = std::endian::native == std::endian::little ? 0x3030755Cu : 0x5C753030u;
            const unsigned high = hexValues[static_cast<unsigned char>(at_[4])];
            const unsigned low = hexValues[static_cast<unsigned char>(at_[5])];
            if (head == escapeHead && high < 8 && low < 16) {
                *put++ = static_cast<char>(high << 4 | low);
                at_ += 6;
                plain = at_;
                continue;
            }
        }
        ++at_;
        if (at_ == end_) return false;
        const char e = *at_++;
        switch (e) {
            case '"': *put++ = '"'; break;
            case '\\': *put++ = '\\'; break;
            case '/': *put++ = '/'; break;
            case 'b': *put++ = '\b'; break;
            case 'f': *put++ = '\f'; break;
            case 'n': *put++ = '\n'; break;
            case 'r': *put++ = '\r'; break;
            case 't': *put++ = '\t'; break;
            case 'u': {
                auto hex4 = [this](char32_t& u) {
                    if (end_ - at_ < 4) return false;
                    const auto digit = [this](int k) { return hexValues[static_cast<unsigned char>(at_[k])]; };
                    const unsigned d0 = digit(0), d1 = digit(1), d2 = digit(2), d3 = digit(3);
                    if ((d0 | d1 | d2 | d3) > 15) return false;
                    u = static_cast<char32_t>(d0 << 12 | d1 << 8 | d2 << 4 | d3);
                    at_ += 4;
                    return true;
                };
                char32_t u = 0;
                if (!hex4(u)) return false;
                if (u >= 0xDC00 && u <= 0xDFFF) return false;  // a low surrogate alone
                if (u >= 0xD800 && u <= 0xDBFF) {
                    char32_t low = 0;
                    if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
                    at_ += 2;
                    if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                    u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                }
                put = putUtf8(put, u);
                break;
            }
            default: return false;
        }
        plain = at_;
    }
    if (decoded) {
        const auto run = static_cast<std::size_t>(at_ - plain);
        if (run > 0) std::memcpy(put, plain, run);
        put += run;
        out = std::string_view(decoded, static_cast<std::size_t>(put - decoded));
        decodedEnd_ = put;
    } else {
        out = std::string_view(start, static_cast<std::size_t>(at_ - start));
    }
    ++at_;  // the closing quote
    lastToken_ = start - 1;
    return true;
}

bool JsonTree::number(Node& node) {
    const char* start = at_;
    // The digits' value as far as it fits; `digits` counts them.
    std::uint64_t whole = 0;
    std::size_t digits = 0;
    auto run = [this, &whole, &digits](bool count) {
        const char* from = at_;
        while (at_ != end_ && digitAt(at_)) {
            if (count) whole = whole * 10 + static_cast<std::uint64_t>(*at_ - '0');
            ++at_;
        }
        if (count) digits += static_cast<std::size_t>(at_ - from);
        return at_ != from;
    };
    const bool negative = at_ != end_ && *at_ == '-';
    if (negative) ++at_;
    if (at_ == end_) return false;
    if (*at_ == '0') {
        ++at_;
        digits = 1;
    } else if (digitAt(at_)) {
        run(true);
    } else {
        return false;
    }
    bool integral = true;
    if (at_ != end_ && *at_ == '.') {
        ++at_;
        if (!run(false)) return false;
        integral = false;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
        ++at_;
        if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
        if (!run(false)) return false;
        integral = false;
    }
    node.text = std::string_view(start, static_cast<std::size_t>(at_ - start));
    lastToken_ = start;
    if (integral) {
        // A whole number is an integer when it fits one, as the library reads
        // it; up to 18 digits always fit, longer ones are read again.
        if (digits <= 18) {
            if (negative) {
                node.kind = Kind::integer;
                node.integer = -static_cast<std::int64_t>(whole);
            } else {
                node.kind = Kind::unsignedInteger;
                node.unsignedInteger = whole;
            }
            return true;
        }
        if (negative) {
            if (std::from_chars(start, at_, node.integer).ec == std::errc()) {
                node.kind = Kind::integer;
                return true;
            }
        } else if (std::from_chars(start, at_, node.unsignedInteger).ec == std::errc()) {
            node.kind = Kind::unsignedInteger;
            return true;
        }
    }
    // The library refuses a number beyond a double and reads one too small
    // for it (as its text, like every number with a fraction).
    double d = 0;
    const auto [end, ec] = std::from_chars(start, at_, d);
    if (ec == std::errc::result_out_of_range && !beyondTheLargestDouble(node.text)) {
        node.kind = Kind::numberText;
        return true;
    }
    if (ec != std::errc() || end != at_ || !std::isfinite(d)) return false;
    node.kind = Kind::numberText;
    return true;
}

void JsonTree::appendText(const Node& node, std::string& out) const {
    switch (node.kind) {
        case Kind::null: out += "null"; break;
        case Kind::boolean: out += node.truth ? "true" : "false"; break;
        case Kind::integer: out += std::to_string(node.integer); break;
        case Kind::unsignedInteger: out += std::to_string(node.unsignedInteger); break;
        case Kind::numberText: out += node.text; break;
        case Kind::string: appendJsonString(out, node.text); break;
        case Kind::array:
        case Kind::object: {
            const bool object = node.kind == Kind::object;
            out += object ? '{' : '[';
            for (std::size_t i = 0; i < node.count; ++i) {
                if (i > 0) out += ", ";
                const Node& item = child(node, i);
                if (object) {
                    appendJsonString(out, item.key);
                    out += ": ";
                }
                appendText(item, out);
            }
            out += object ? '}' : ']';
            break;
        }
    }
}

std::string JsonTree::textOf(const Node& node) const {
    std::string out;
    appendText(node, out);
    return out;
}

}  // namespace pd::handover
