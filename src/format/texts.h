// Pure helpers on texts: letter case, trailing blanks, directory specs.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace pd {

// The first place of `part` in `text` at or after `from`, npos when it is
// not there. The library's scan finds each candidate first byte, so a long
// line without the part costs one pass over it.
std::size_t findText(std::string_view text, std::string_view part, std::size_t from = 0);
// Calls `each` with every line of the text as the file layer reads lines:
// up to each LF, without one CR before it; a last line without line end is
// still a line, and an empty text has none. Each end is found by the
// library's scan. `each` returns whether to go on to the next line.
template <typename Each>
void forEachLine(std::string_view text, Each each) {
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at != end) {
        const auto* newline = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        const char* stop = newline ? newline : end;
        if (stop != at && stop[-1] == '\r') --stop;
        if (!each(std::string_view(at, static_cast<std::size_t>(stop - at))) || !newline) break;
        at = newline + 1;
    }
}
// Whether the text holds a CR or an LF.
inline bool holdsLineEnd(std::string_view text) {
    return !text.empty() && (std::memchr(text.data(), '\r', text.size()) || std::memchr(text.data(), '\n', text.size()));
}
// Only the letters a to z change.
std::string upperCase(std::string_view text);
// The text without the characters of `set` at its end, at its start, or at
// both ends; by default blanks.
std::string withoutTrailing(std::string_view text, std::string_view set = " ");
// The same as a view into the text.
std::string_view withoutTrailingView(std::string_view text, std::string_view set = " ");
std::string withoutLeading(std::string_view text, std::string_view set = " ");
std::string withoutBlanksAround(std::string_view text);
// The text without its trailing blanks.
inline std::string withoutTrailingBlanks(std::string_view text) { return withoutTrailing(text); }
// A directory spec without trailing blanks and ending in "\" ("" gives "\").
std::string directoryWithBackslash(std::string_view spec);
// The text in at most `width` characters: a longer one keeps a third of what
// stays from its start and the rest from its end (where a path has its file
// name), with "..." between. A width below 4 gives the text's first characters.
std::string middleShortened(std::string_view text, std::size_t width);

}  // namespace pd
