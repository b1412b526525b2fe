// The input of the quick-help targets: the five files of a root one after
// another (the feeder file, the three indexes, the category page), each
// ended by the two bytes NUL and SOH; a shorter input holds the first ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "format/texts.h"
#include "profile/quickhelp.h"
#include "profile/quickhelp_reader.h"

namespace pd::fuzz {

inline std::vector<QuickHelpSource> quickHelpSources(const std::uint8_t* data, std::size_t size) {
    static const std::string names[] = {std::string(feederFileName), std::string(indexFileNames[0]),
                                        std::string(indexFileNames[1]), std::string(indexFileNames[2]),
                                        std::string(categoryPageName)};
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<QuickHelpSource> sources;
    sources.reserve(std::size(names));
    for (const std::string& name : names) {
        if (rest.empty()) break;
        const std::size_t end = findText(rest, std::string_view("\0\1", 2));
        sources.push_back({name, std::string(rest.substr(0, end))});
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    }
    return sources;
}

}  // namespace pd::fuzz
