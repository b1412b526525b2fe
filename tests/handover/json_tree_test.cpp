/*
 * Holds two readings of the same JSON against each other: that of JsonTree, which may decline a
 * text, and that of the library's document, which is the yardstick. documentReading turns a value
 * or a refusal into one string, so either outcome can be compared by plain equality. What the
 * document reads must come out of the tree the same; where it refuses, stateFromJson must throw a
 * HandoverError with the same message. The other helpers build texts with a special character or a
 * last key placed on purpose.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "handover/handover.h"
#include "handover/handover_json.h"
#include "handover/json_tree.h"

namespace pd::handover {
namespace {

// What the library's document makes of a text: its value's text, or its refusal.
std::string documentReading(const std::string& text) {
    // The label "h" is also what the tests give stateFromJson, so messages that quote it can still
    // be equal.
    try {
        return valueText(parseKeepingNumbers(text, "h"));
    } catch (const HandoverError& e) {
        return std::string("refused: ") + e.what();
    }
}

// Strings whose quote, escape, control character or character beyond ASCII
// stands at every place around the reader's eight-byte steps.
std::vector<std::string> stringsAtEveryPlace(std::initializer_list<std::string> specials) {
    // The filler adds up to 18 bytes, so only the special's place moves. After the two opening
    // bytes it starts at offsets 2 to 20, which spans more than two steps of eight.
    std::vector<std::string> texts;
    for (const std::string& special : specials)
        for (std::size_t at = 0; at <= 18; ++at)
            texts.push_back("[\"" + std::string(at, 'a') + special + std::string(18 - at, 'b') + "\"]");
    return texts;
}

// An object of many keys, with `last` as its last key.
std::string manyKeys(const std::string& last) {
    // The keys end in 0 to 149. As the last key, "key number 149" repeats its neighbour, "key
    // number 0" repeats the first key, and "key number 15x" only shares a beginning with others.
    std::string text = "{";
    for (int k = 0; k < 150; ++k) text += "\"key number " + std::to_string(k) + "\": " + std::to_string(k) + ", ";
    return text + "\"" + last + "\": true}";
}

TEST(JsonTree, ReadsWhatTheDocumentReadsValueForValue) {
    using namespace std::string_literals;
    // The s suffix keeps what follows a NUL, which a plain literal would lose on becoming a
    // string. 18446744073709551615 is the largest unsigned 64-bit number, and the next entry is
    // one more. The 256 nested arrays are the limit, as 257 are refused below. A 1 with 400 zeros
    // and e-800 is 1e-400.
    std::vector<std::string> texts = {
        R"({"a": 1, "b": -2, "c": 1.50, "d": 2E+3, "e": -0, "f": -0.0, "g": 1e-300})",
        R"([18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809])",
        R"(["", "plain", "tab\tand\nline", "\"\\\/\b\f\r", "\u00e9\u2591\uD83D\uDE00", "\u0000x", "K\u00E9s"])",
        "[\"Kés ☺\", \"\xF0\x9F\x98\x80\"]",
        " \t\r\n{ \"x\" : [ [ ] , { } , null , true , false ] } \n",
        "{\"a\": 1}\0 trailing bytes after a NUL"s,
        "77\0"s,
        R"({"nested": {"k": [{"z": [1, {"y": "v"}]}]}, "k": "again"})",
        "\"just a string\"",
        "[123456789012345678, 1234567890123456789, 12345678901234567890, -123456789012345678, -0, 0, 7]",
        "[\"" + std::string(40, 'x') + "\\u0000\\u0000\\u0000\\n\\u00e9" + std::string(40, 'y') + "\\\"\"]",
        manyKeys("key number 15x"),
        [] {
            // Runs of NULs, as never-set fixed texts hold, of every length around eight.
            std::string text = "[";
            for (int run = 0; run <= 17; ++run) {
                text += run == 0 ? "\"" : ", \"";
                for (int k = 0; k < run; ++k) text += "\\u0000";
                text += run % 2 ? "x\"" : "\"";
            }
            return text + "]";
        }(),
        std::string(256, '[') + std::string(256, ']'),
        // Numbers below the smallest double, which the document reads as their text.
        "[1e-400, -1e-400, 0.000001e-320, 0.1e-999999999999999999999, 123e-500, 1" + std::string(400, '0') + "e-800]",
        "{\"a long key of many bytes 1\": 1, \"a long key of many bytes 2\": 2, \"a\": {\"a\": 3}}",
    };
    for (const std::string& s : stringsAtEveryPlace({"\\u0041", "\\\\", "\u00e9", "\xe2\x96\x91", "\xf0\x9f\x98\x80", "\\n"}))
        texts.push_back(s);
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        JsonTree tree;
        ASSERT_TRUE(tree.parse(text));
        EXPECT_EQ(tree.textOf(tree.root()), documentReading(text));
    }
}

TEST(JsonTree, LeavesWhatTheDocumentRefusesToIt) {
    using namespace std::string_literals;
    // Some texts hold two faults, such as a repeated key and then a trailing comma, which pins
    // down the one the message names. 0.0001e313 is 1e309, past the largest double of about
    // 1.8e308.
    std::vector<std::string> texts = {
        "", "not json", "{\"a\": 1,}", "{\"a\": 1} {}", "{\"a\": \"\xff\"}", "{\"a\": \"\xED\xA0\x80\"}",
        "{\"a\": 1e400}", "{\"a\": \"\\ud800\"}", "{\"a\": \"\\udc00\"}", "{\"a\": \"\\ud800\\u0041\"}",
        "{\"a\": \"\\x\"}", "{\"a\": \"line\nend\"}", "[01]", "[1.]", "[.5]", "[1e]", "[-]", "[+1]", "[tru]",
        "{\"a\": 1, \"a\": 2}", "{\"a\": 1, \"a\": 2, }", "[{\"a\": 1, \"a\": 2}, {\"b\": [1 2]}]", "{\"a\" 1}", "{1: 2}", "[1 2]", "{\"a\": \0}"s,
        std::string(300, '[') + std::string(300, ']'), std::string(300, '[') + "1,",
        manyKeys("key number 149"), manyKeys("key number 0"), "[1e400]", "[-1e400]", "[1" + std::string(400, '0') + "]",
        "[1" + std::string(400, '0') + ".5]", "[0.0001e313]", "[1e99999999999999999999]", "[12e-2, 1e309]", 
        std::string(257, '[') + std::string(257, ']'), "{\"a\" \"" + std::string(200, 'x') + "\"}",
        "{\"a\": 1 " + std::string(100, '7') + "}", "[\"" + std::string(100, 's') + "\", " + std::string(100, '\n') + "tru]", "[[[{\"a\": [{\"b\": 1, \"b\": 2}]}]]]",
    };
    for (const std::string& s : stringsAtEveryPlace({"\x01", "\x1f", "\xff", "\xc3", "\xed\xa0\x80", "\\x", "\\u12G4"}))
        texts.push_back(s);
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
    // A byte order mark, which the document skips.
    const std::string texts[] = {"\xEF\xBB\xBF{}", "\xEF\xBB\xBF[1, 2]"};
    for (const std::string& text : texts) {
        JsonTree tree;
        EXPECT_FALSE(tree.parse(text));
        // False from parse need not mean a faulty text; this flag has to tell the difference.
        EXPECT_TRUE(tree.stoppedBeforeAFault());
    }
}

// Every text made from a small hand-over text by taking out, changing or
// putting in one byte: what the document refuses, the reader refuses in the
// same words, though it words a fault of the JSON from where it met it.
TEST(JsonTree, RefusesEveryChangedTextInTheDocumentsWords) {
    using namespace std::string_literals;
    const std::string bases[] = {
        "{\n  \"optionNumber\": 0,\n  \"lineBuffer\": [\"\", \"a\\u0000b\"],\n  \"designTable\": [\n"
        "    {\"name\": \"K\u00e9s \\\"x\\\"\", \"p0\": -1.5e3, \"t\": [true, false, null]},\n"
        "    {\"deep\": [[{\"k\": [1, {\"z\": \"\\u2591\"}]}]], \"n\": 12345}\n  ]\n}\n",
        "[{\"a\": {\"b\": [0, 1, {\"c\": \"d\"}]}}, [], {}, \"tail\"]",
    };
    // These are 25 bytes with the NUL, so a base of n bytes gives 51n + 25 texts: for each byte
    // one removal, 25 changes and 25 insertions, then 25 insertions at the end.
    const std::string bytes = "\"\\{}[],: \n\t0-.eE+u1x\x01\x7f\xc3\xff"s + '\0';
    std::size_t refused = 0;
    for (const std::string& base : bases) {
        std::vector<std::string> texts;
        for (std::size_t at = 0; at <= base.size(); ++at) {
            // The end position has no byte to remove or change, and substr(at + 1) would throw
            // there.
            if (at < base.size()) texts.push_back(base.substr(0, at) + base.substr(at + 1));
            for (const char b : bytes) {
                if (at < base.size()) texts.push_back(base.substr(0, at) + b + base.substr(at + 1));
                texts.push_back(base.substr(0, at) + b + base.substr(at));
            }
        }
        for (const std::string& text : texts) {
            const std::string document = documentReading(text);
            // A changed text can still be good JSON, for instance with one more space between
            // values.
            if (document.rfind("refused: ", 0) != 0) continue;
            ++refused;
            try {
                stateFromJson(text, "h");
                ADD_FAILURE() << "the reader took " << text;
            } catch (const HandoverError& e) {
                ASSERT_EQ("refused: "s + e.what(), document) << text;
            }
        }
    }
    // Without a floor the test would pass even if each text had been skipped above.
    EXPECT_GT(refused, 5000u);
}

}  // namespace
}  // namespace pd::handover
