// A hand-over text read into one flat list of values that point into the
// text: no allocation per value, where the library's document makes one for
// every string, number text, array and object. It reads the JSON that the
// writer writes and that users edit; a text it does not take (not JSON, a
// key given twice, values nested very deep, a byte order mark, a number
// beyond a double) is left to the library's parser, which takes or refuses it
// with its own message. What it takes it reads as that parser would: the
// same values, integers as integers, other numbers as their text, and a NUL
// byte after the value ends the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pd::handover {

class JsonTree {
public:
    enum class Kind : std::uint8_t { null, boolean, integer, unsignedInteger, numberText, string, array, object };

    struct Node {
        Kind kind = Kind::null;
        bool truth = false;
        std::uint32_t count = 0;  // an array's items, an object's members
        std::uint32_t first = 0;  // where they stand in the list of children
        union {
            std::int64_t integer = 0;
            std::uint64_t unsignedInteger;
        };
        std::string_view text;  // a number's text, a string's characters
        std::string_view key;   // the key of an object's member
    };

    // Reads `text`, which must outlive the tree; false when the text is not
    // one this reader takes (see above).
    bool parse(std::string_view text);

    // After a text was not taken: whether the tree stopped at what only the
    // document decides (a key given twice, values nested deep), not at a
    // fault of the JSON itself.
    bool stoppedBeforeAFault() const { return stoppedBeforeAFault_; }

    const Node& root() const { return nodes_[0]; }
    // An array's item or an object's member, counted from 0.
    const Node& child(const Node& container, std::size_t i) const { return nodes_[children_[container.first + i]]; }
    // The JSON text of a value as the document's valueText gives it: numbers
    // as they were written, strings and keys as the writer writes them.
    std::string textOf(const Node& node) const;

private:
    std::vector<Node> nodes_;
    std::vector<std::uint32_t> children_;
    std::vector<std::uint32_t> open_;   // the children of the containers being read
    std::vector<std::uint64_t> openHashes_;  // their keys' hashes
    std::unique_ptr<char[]> decoded_;  // strings that held escapes, decoded
    char* decodedEnd_ = nullptr;
    bool stoppedBeforeAFault_ = false;
    const char* at_ = nullptr;
    const char* end_ = nullptr;

    bool value(std::uint32_t node, std::size_t depth);
    bool container(std::uint32_t node, bool object, std::size_t depth);
    bool string(std::string_view& out);
    bool number(Node& node);
    void skipSpace();
    void appendText(const Node& node, std::string& out) const;
};

}  // namespace pd::handover
