/*
 * Turns code page 437 text, figures and context names into what the library's pages need: escaped
 * UTF-8, short number texts and file names. The text functions share appendEscaped, so the five
 * special characters are escaped alike everywhere. File names are computed from the context name
 * alone, with no table of names already given, so a link can be made before its page exists.
 */
#include "actions/library_html.h"

#include <cstdint>
#include <cmath>
#include <cstdio>

#include "format/numbers.h"
#include "format/texts.h"
#include "platform/cp437.h"
#include "profile/quickhelp.h"

namespace pd {

namespace {

constexpr std::size_t slugWidth = 40;

void appendEscaped(std::string& out, char32_t ch) {
    switch (ch) {
        case U'&': out += "&amp;"; break;
        case U'<': out += "&lt;"; break;
        case U'>': out += "&gt;"; break;
        case U'"': out += "&quot;"; break;
        case U'\'': out += "&#39;"; break;
        default: appendUtf8(out, ch);
    }
}

// The constants are fixed, so a name hashes alike in every run and its page keeps its file name.
// The product wraps at 32 bits, as the hash intends.
std::uint32_t nameHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char ch : name) {
        hash ^= ch;
        hash *= 16777619u;
    }
    return hash;
}

// Each run of other characters becomes one "-", and none stays at either end: "M-1  Tank " gives
// "m-1-tank". Names that differ only in case or punctuation share a slug, and the hash tells them
// apart.
std::string slugOf(std::string_view name) {
    std::string slug;
    for (unsigned char ch : name) {
        const bool keep = (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z');
        if (keep)
            slug += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
        if (slug.size() >= slugWidth) break;
    }
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    return slug;
}

}  // namespace

std::string hashedFileName(std::string_view prefix, std::string_view name) {
    char hash[9];
    std::snprintf(hash, sizeof hash, "%08x", static_cast<unsigned>(nameHash(name)));
    std::string slug = slugOf(name);
    // A name without letters or digits has an empty slug, and the hash then follows the prefix
    // directly.
    return std::string(prefix) + (slug.empty() ? "" : slug + "-") + hash + ".html";
}

// No glyph of a byte is one of the escaped characters but the byte itself,
// so escaping the glyphs' text escapes exactly those bytes. In one pass: a
// printable ASCII byte is its own glyph (the profiles are mostly those).
std::string htmlText(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size() + cp437.size() / 8);
    for (char ch : cp437) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte == '&' || byte == '<' || byte == '>' || byte == '"' || byte == '\'')
            appendEscaped(out, static_cast<char32_t>(byte));
        else if (byte >= 0x20 && byte < 0x7F)
            out += ch;
        else
            appendUtf8(out, byte == '\t' ? U'\t' : cp437Glyph(byte));
    }
    return out;
}

std::string utf8Text(std::string_view cp437) { return cp437ScreenText(cp437, true); }

std::string htmlEscaped(std::string_view utf8) {
    if (utf8.find_first_of("&<>\"'") == std::string_view::npos) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size() + 16);
    // Going byte by byte cannot split a character, since the bytes of a multi-byte UTF-8 sequence
    // are all 0x80 or above.
    for (char ch : utf8) {
        if (ch == '&' || ch == '<' || ch == '>' || ch == '"' || ch == '\'')
            appendEscaped(out, static_cast<char32_t>(ch));
        else
            out += ch;
    }
    return out;
}

std::string figureText(std::optional<double> value, int decimals) {
    if (!value) return "";
    // A bare figure of 1e30 or more, or one that is not a number, falls through to the mask
    // without decimals.
    if (decimals < 0 && std::fabs(*value) < 1e30) return trimmedNumberText(static_cast<float>(*value));
    std::string mask = "#,###,###,###";
    if (decimals > 0) mask += "." + std::string(static_cast<std::size_t>(decimals), '#');
    return withoutLeading(formatWithMask(mask, *value));
}

std::string contextFileName(std::string_view contextName) {
    if (contextName == mainIndexContext || contextName == allKindsContext) return "index.html";
    if (contextName == categoryContext) return "category.html";
    constexpr std::string_view kindPages[] = {"vehicles.html", "aircraft.html", "helicopters.html"};
    // A negative slot means the context is no kind index; the others index kindPages, so its order
    // must follow the slots.
    if (const int slot = kindIndexSlot(contextName); slot >= 0) return std::string(kindPages[slot]);
    return hashedFileName("d-", contextName);
}

}  // namespace pd
