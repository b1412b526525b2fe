#include <gtest/gtest.h>

#include <string>

#include "handover/handover.h"
#include "handover/handover_json.h"
#include "handover/json_tree.h"

namespace pd::handover {
namespace {

// What the library's document makes of a text: its value's text, or its refusal.
std::string documentReading(const std::string& text) {
    try {
        return valueText(parseKeepingNumbers(text, "h"));
    } catch (const HandoverError& e) {
        return std::string("refused: ") + e.what();
    }
}

TEST(JsonTree, ReadsWhatTheDocumentReadsValueForValue) {
    using namespace std::string_literals;
    const std::string texts[] = {
        R"({"a": 1, "b": -2, "c": 1.50, "d": 2E+3, "e": -0, "f": -0.0, "g": 1e-300})",
        R"([18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809])",
        R"(["", "plain", "tab\tand\nline", "\"\\\/\b\f\r", "\u00e9\u2591\uD83D\uDE00", "\u0000x", "K\u00E9s"])",
        "[\"Kés ☺\", \"\xF0\x9F\x98\x80\"]",
        " \t\r\n{ \"x\" : [ [ ] , { } , null , true , false ] } \n",
        "{\"a\": 1}\0 trailing bytes after a NUL"s,
        "77\0"s,
        R"({"nested": {"k": [{"z": [1, {"y": "v"}]}]}, "k": "again"})",
        "\"just a string\"",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        JsonTree tree;
        ASSERT_TRUE(tree.parse(text));
        EXPECT_EQ(tree.textOf(tree.root()), documentReading(text));
    }
}

TEST(JsonTree, LeavesWhatTheDocumentRefusesToIt) {
    using namespace std::string_literals;
    const std::string texts[] = {
        "", "not json", "{\"a\": 1,}", "{\"a\": 1} {}", "{\"a\": \"\xff\"}", "{\"a\": \"\xED\xA0\x80\"}",
        "{\"a\": 1e400}", "{\"a\": \"\\ud800\"}", "{\"a\": \"\\udc00\"}", "{\"a\": \"\\ud800\\u0041\"}",
        "{\"a\": \"\\x\"}", "{\"a\": \"line\nend\"}", "[01]", "[1.]", "[.5]", "[1e]", "[-]", "[+1]", "[tru]",
        "{\"a\": 1, \"a\": 2}", "{\"a\": 1, \"a\": 2, }", "[{\"a\": 1, \"a\": 2}, {\"b\": [1 2]}]", "{\"a\" 1}", "{1: 2}", "[1 2]", "{\"a\": \0}"s,
        std::string(300, '[') + std::string(300, ']'), std::string(300, '[') + "1,",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        JsonTree tree;
        EXPECT_FALSE(tree.parse(text));
        const std::string refusal = documentReading(text);
        EXPECT_EQ(refusal.rfind("refused: ", 0), 0u);
        // The reader refuses it with the document's message.
        try {
            stateFromJson(text, "h");
            ADD_FAILURE() << "the reader took it";
        } catch (const HandoverError& e) {
            EXPECT_EQ("refused: "s + e.what(), refusal);
        }
    }
}

TEST(JsonTree, LeavesTheRareTextsItDoesNotTakeToTheDocument) {
    // A byte order mark, which the document skips, a number below the
    // smallest double, and values nested deep.
    const std::string texts[] = {"\xEF\xBB\xBF{}", "[1e-400]", std::string(220, '[') + std::string(220, ']')};
    for (const std::string& text : texts) {
        JsonTree tree;
        EXPECT_FALSE(tree.parse(text));
        EXPECT_EQ(documentReading(text).rfind("refused: ", 0), std::string::npos);
    }
}

}  // namespace
}  // namespace pd::handover
