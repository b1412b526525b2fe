#include "handover/json_tree.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "handover/handover_json.h"

namespace pd::handover {

namespace {

// Deeper values go to the library's parser, which refuses them past its own
// limit with its message.
constexpr std::size_t deepest = 200;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

}  // namespace

void JsonTree::skipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
}

bool JsonTree::parse(std::string_view text) {
    nodes_.clear();
    children_.clear();
    open_.clear();
    decoded_.clear();
    stoppedBeforeAFault_ = false;
    nodes_.reserve(text.size() / 8 + 1);
    children_.reserve(text.size() / 8 + 1);
    at_ = text.data();
    end_ = text.data() + text.size();
    nodes_.emplace_back();
    skipSpace();
    if (!value(0, 0)) return false;
    skipSpace();
    // The library's parser takes a NUL byte for the end of the text.
    return at_ == end_ || *at_ == '\0';
}

bool JsonTree::value(std::uint32_t node, std::size_t depth) {
    if (at_ == end_) return false;
    auto literal = [this](std::string_view word) {
        if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word)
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
            nodes_[node].kind = Kind::string;
            nodes_[node].text = s;
            return true;
        }
        case 't':
            nodes_[node].kind = Kind::boolean;
            nodes_[node].truth = true;
            return literal("true");
        case 'f':
            nodes_[node].kind = Kind::boolean;
            return literal("false");
        case 'n': return literal("null");
        default: return number(nodes_[node]);
    }
}

bool JsonTree::container(std::uint32_t node, bool object, std::size_t depth) {
    if (depth >= deepest) {
        stoppedBeforeAFault_ = true;
        return false;
    }
    ++at_;  // the bracket
    const std::size_t base = open_.size();
    const char close = object ? '}' : ']';
    skipSpace();
    if (at_ != end_ && *at_ == close) {
        ++at_;
    } else {
        for (;;) {
            std::string_view key;
            if (object) {
                if (at_ == end_ || *at_ != '"' || !string(key)) return false;
                // A key given twice is refused, with the library's message.
                for (std::size_t k = base; k < open_.size(); ++k)
                    if (nodes_[open_[k]].key == key) {
                        stoppedBeforeAFault_ = true;
                        return false;
                    }
                skipSpace();
                if (at_ == end_ || *at_ != ':') return false;
                ++at_;
                skipSpace();
            }
            const auto item = static_cast<std::uint32_t>(nodes_.size());
            nodes_.emplace_back();
            nodes_[item].key = key;
            open_.push_back(item);
            if (!value(item, depth + 1)) return false;
            skipSpace();
            if (at_ == end_) return false;
            if (*at_ == close) {
                ++at_;
                break;
            }
            if (*at_ != ',') return false;
            ++at_;
            skipSpace();
        }
    }
    Node& n = nodes_[node];
    n.kind = object ? Kind::object : Kind::array;
    n.first = static_cast<std::uint32_t>(children_.size());
    n.count = static_cast<std::uint32_t>(open_.size() - base);
    children_.insert(children_.end(), open_.begin() + static_cast<std::ptrdiff_t>(base), open_.end());
    open_.resize(base);
    return true;
}

bool JsonTree::string(std::string_view& out) {
    ++at_;  // the quote
    const char* start = at_;
    std::string* decoded = nullptr;
    const char* plain = start;  // the start of the characters not yet copied
    const std::string_view rest(start, static_cast<std::size_t>(end_ - start));
    for (;;) {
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
        if (!decoded) decoded = &decoded_.emplace_back();
        decoded->append(plain, at_);
        ++at_;
        if (at_ == end_) return false;
        const char e = *at_++;
        switch (e) {
            case '"': *decoded += '"'; break;
            case '\\': *decoded += '\\'; break;
            case '/': *decoded += '/'; break;
            case 'b': *decoded += '\b'; break;
            case 'f': *decoded += '\f'; break;
            case 'n': *decoded += '\n'; break;
            case 'r': *decoded += '\r'; break;
            case 't': *decoded += '\t'; break;
            case 'u': {
                auto hex4 = [this](char32_t& u) {
                    if (end_ - at_ < 4) return false;
                    u = 0;
                    for (int k = 0; k < 4; ++k) {
                        const int d = hexDigit(*at_++);
                        if (d < 0) return false;
                        u = u * 16 + static_cast<char32_t>(d);
                    }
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
                appendUtf8(*decoded, u);
                break;
            }
            default: return false;
        }
        plain = at_;
    }
    if (decoded) {
        decoded->append(plain, at_);
        out = *decoded;
    } else {
        out = std::string_view(start, static_cast<std::size_t>(at_ - start));
    }
    ++at_;  // the closing quote
    return true;
}

bool JsonTree::number(Node& node) {
    const char* start = at_;
    auto digits = [this] {
        const char* from = at_;
        while (at_ != end_ && *at_ >= '0' && *at_ <= '9') ++at_;
        return at_ != from;
    };
    if (at_ != end_ && *at_ == '-') ++at_;
    if (at_ == end_) return false;
    if (*at_ == '0') {
        ++at_;
    } else if (*at_ >= '1' && *at_ <= '9') {
        digits();
    } else {
        return false;
    }
    bool whole = true;
    if (at_ != end_ && *at_ == '.') {
        ++at_;
        if (!digits()) return false;
        whole = false;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
        ++at_;
        if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
        if (!digits()) return false;
        whole = false;
    }
    node.text = std::string_view(start, static_cast<std::size_t>(at_ - start));
    if (whole) {
        // A whole number is an integer when it fits one, as the library reads it.
        if (*start == '-') {
            if (std::from_chars(start, at_, node.integer).ec == std::errc()) {
                node.kind = Kind::integer;
                return true;
            }
        } else if (std::from_chars(start, at_, node.unsignedInteger).ec == std::errc()) {
            node.kind = Kind::unsignedInteger;
            return true;
        }
    }
    // The library refuses a number beyond a double; one that over- or
    // underflows is left to it.
    double d = 0;
    const auto [end, ec] = std::from_chars(start, at_, d);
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
