// Searching a text for a part, as the quick-help lines are searched for
// their link marks.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "format/texts.h"

namespace pd {
namespace {

TEST(FindText, FindsThePartAsTheLibrarySearchDoes) {
    struct Case {
        std::string_view text;
        std::string_view part;
        std::size_t from;
    };
    const std::string withNul("ab\0\\a\\b", 7);
    const Case cases[] = {
        {"\\a\\bName\\b\\vtarget", "\\a\\b", 0},
        {"\\a\\bName\\b\\vtarget", "\\b\\v", 4},
        {"text \\a\\b", "\\a\\b", 0},          // at the very end
        {"text \\a\\", "\\a\\b", 0},           // cut one short of the end
        {"\\a\\a\\b", "\\a\\b", 0},            // a first byte that starts no match
        {"\\\\\\a\\b", "\\a\\b", 0},           // runs of the first byte
        {"\\a\\b\\a\\b", "\\a\\b", 1},         // the second one, from inside the first
        {"\\a\\b", "\\a\\b", 4},               // from the end
        {"\\a\\b", "\\a\\b", 5},               // from beyond the end
        {"abc", "", 2},                         // an empty part is found where the search starts
        {"abc", "", 4},
        {"ab", "abc", 0},                       // a part longer than the text
        {"", "x", 0},
        {withNul, "\\a\\b", 0},                 // NULs are bytes like any other
        {"no mark here at all, a long line without it", "\\b\\v", 0},
        {"\\a\\c\\a\\b", "\\a\\b", 0},          // two bytes that match, then one that does not
        {"a.b.c", ".", 2},                      // a part of one byte
        {"abc.", ".", 0},                       // ... at the very end
        {"ab\rc\r", "\r", 3},
        {"xyxyz", "yz", 0},                     // a part of two bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(findText(c.text, c.part, c.from), c.text.find(c.part, c.from))
            << "\"" << c.text << "\" for \"" << c.part << "\" from " << c.from;
}

}  // namespace
}  // namespace pd
