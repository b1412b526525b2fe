// Pure helpers on texts: letter case, trailing blanks, directory specs.
#include "format/texts.h"

#include <cstring>

namespace pd {

std::size_t findText(std::string_view text, std::string_view part, std::size_t from) {
    // A start equal to the text's size passes, so an empty part is found there; ruling out larger
    // starts keeps the unsigned subtractions below from wrapping.
    if (from > text.size()) return std::string_view::npos;
    if (part.empty()) return from;
    // Each place of the part's first character is found by the library's
    // scan; the rest is compared only where the second one matches too.
    const char* const begin = text.data();
    for (std::size_t at = from; text.size() - at >= part.size(); ++at) {
        // The scan covers only places where the whole part still fits: 4 of them for a part of 2
        // in a text of 5. The reads of first[1] and the memcmp therefore stay inside the text.
        const char* const first =
            static_cast<const char*>(std::memchr(begin + at, *part.data(), text.size() - at - part.size() + 1));
        if (!first) break;
        at = static_cast<std::size_t>(first - begin);
        if (part.size() == 1 || (first[1] == part.data()[1] && std::memcmp(first, part.data(), part.size()) == 0))
            return at;
    }
    return std::string_view::npos;
}

std::string upperCase(std::string_view text) {
    std::string result(text);
    for (char& ch : result) {
        // Only ASCII letters change, whatever the locale; other bytes stay as they are.
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return result;
}

// The result points into the caller's characters and is valid only as long as they are; a text
// made up wholly of characters from the set gives an empty view.
std::string_view withoutTrailingView(std::string_view text, std::string_view set) {
    const std::size_t end = text.find_last_not_of(set);
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string withoutTrailing(std::string_view text, std::string_view set) {
    return std::string(withoutTrailingView(text, set));
}

std::string withoutLeading(std::string_view text, std::string_view set) {
    const std::size_t start = text.find_first_not_of(set);
    return std::string(start == std::string_view::npos ? std::string_view() : text.substr(start));
}

std::string withoutBlanksAround(std::string_view text) { return withoutLeading(withoutTrailing(text)); }

std::string directoryWithBackslash(std::string_view spec) {
    std::string directory = withoutTrailingBlanks(spec);
    // An empty or all-blank spec becomes a lone backslash.
    if (directory.empty() || directory.back() != '\\') directory += '\\';
    return directory;
}

std::string middleShortened(std::string_view text, std::size_t width) {
    if (text.size() <= width) return std::string(text);
    const std::string_view ellipsis = "...";
    // With no room for more than the dots, the text is simply cut.
    if (width <= ellipsis.size()) return std::string(text.substr(0, width));
    const std::size_t kept = width - ellipsis.size();
    // A third of the kept characters, rounded down, come from the front: width 20 keeps 17, 5
    // before the dots and 12 after.
    const std::size_t head = kept / 3;
    return std::string(text.substr(0, head)) + std::string(ellipsis) + std::string(text.substr(text.size() - (kept - head)));
}

}  // namespace pd
