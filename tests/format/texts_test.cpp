// Searching a text for a part, as the quick-help lines are searched for
// their link marks, and cutting its trailing characters.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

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

// The text up to its last character outside the set, as the library's
// search finds it: for the blank, another single character and a longer set.
TEST(WithoutTrailing, CutsTheSetAsTheLibrarySearchDoes) {
    struct Case {
        std::string_view text;
        std::string_view set;
    };
    const std::string withNul("a \0 ", 4);
    const Case cases[] = {
        {"Design D00001                 ", " "},
        {"Design", " "},
        {"   ", " "},
        {"", " "},
        {" a b ", " "},
        {withNul, " "},                         // a NUL ends the cut
        {"path\\\\", "\\"},                     // another single character
        {"a. . ", " ."},                        // a set of two
        {"...", "."},
    };
    for (const Case& c : cases) {
        const std::size_t last = c.text.find_last_not_of(c.set);
        const std::string_view expected = c.text.substr(0, last == std::string_view::npos ? 0 : last + 1);
        EXPECT_EQ(withoutTrailingView(c.text, c.set), expected) << "\"" << c.text << "\" without \"" << c.set << "\"";
        EXPECT_EQ(withoutTrailing(c.text, c.set), expected);
    }
}

// Lines as the file layer reads them: up to each LF, one CR before it
// dropped, a last line without LF still a line; the walk stops where asked.
TEST(ForEachLine, SplitsAsTheFileLayerReadsLines) {
    struct Case {
        std::string_view text;
        std::vector<std::string_view> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\r\n", {"a\r"}},
        {"\n\n", {"", ""}},
        {"\r", {""}},
        {"a\rb\n", {"a\rb"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> lines;
        forEachLine(c.text, [&](std::string_view line) {
            lines.push_back(line);
            return true;
        });
        EXPECT_EQ(lines, c.lines) << "\"" << c.text << "\"";
    }
    std::vector<std::string_view> first;
    forEachLine("a\nb\nc", [&](std::string_view line) {
        first.push_back(line);
        return line != "b";
    });
    EXPECT_EQ(first, (std::vector<std::string_view>{"a", "b"}));
    EXPECT_TRUE(holdsLineEnd("a\rb"));
    EXPECT_TRUE(holdsLineEnd("\n"));
    EXPECT_FALSE(holdsLineEnd(""));
    EXPECT_FALSE(holdsLineEnd("a b"));
}

}  // namespace
}  // namespace pd
