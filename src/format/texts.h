// Pure helpers on texts: letter case, trailing blanks, directory specs.
#pragma once

#include <string>
#include <string_view>

namespace pd {

// Only the letters a to z change.
std::string upperCase(std::string_view text);
// The text without its trailing blanks.
std::string withoutTrailingBlanks(std::string_view text);
// A directory spec without trailing blanks and ending in "\" ("" gives "\").
std::string directoryWithBackslash(std::string_view spec);

}  // namespace pd
