// A hand-over text read into one flat list of values that point into the
// text: no allocation per value, where the library's document makes one for
// every string, number text, array and object. It reads the JSON that the
// writer writes and that users edit, as the library's parser reads it: the
// same values, integers as integers, other numbers as their text, and a NUL
// byte after the value ends the text. A text it does not take is one of:
// - a fault of the JSON: it tells where the library's parser can find the
//   fault, with its own reason, without reading the text from its start;
// - a key given twice, or values nested too deep: it words the refusal as
//   the library's document does;
// - a byte order mark, or a number too small for a double: the library's
//   parser reads these, so they are left to it.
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

    // After a text was not taken: whether it is left to the library's parser
    // (a byte order mark, a number too small for a double).
    bool stoppedBeforeAFault() const { return stoppedBeforeAFault_; }
    // After a text was not taken: the document's refusal of a key given twice
    // or of values nested too deep; empty for a fault of the JSON.
    const std::string& refusal() const { return refusal_; }
    // After a fault of the JSON: a short text that leaves the library's
    // parser where the tree stood before the token it could not take, and
    // the place in the text where that token (or the space before it)
    // begins. The parser reading the short text and then the text from that
    // place meets the fault as it would reading the whole text.
    const std::string& faultLead() const { return faultLead_; }
    std::size_t faultResumesAt() const { return faultResumesAt_; }
    // Where the last string or number before that place begins (npos for
    // none): the parser's "last read" of a fault in a literal reaches back
    // to there.
    std::size_t faultLastTokenAt() const { return faultLastTokenAt_; }
    // Where the tree stopped in the token it could not take.
    std::size_t faultStoppedAt() const { return faultStoppedAt_; }

    const Node& root() const { return root_; }
    // An array's item or an object's member, counted from 0.
    const Node& child(const Node& container, std::size_t i) const { return nodes_[container.first + i]; }
    // The JSON text of a value as the document's valueText gives it: numbers
    // as they were written, strings and keys as the writer writes them.
    std::string textOf(const Node& node) const;

private:
    // The values read: each container's children side by side, so that a
    // child is one look; the top-level value on its own.
    std::vector<Node> nodes_;
    Node root_;
    // The children of the containers being read, until their container closes.
    std::vector<Node> open_;
    std::vector<std::uint64_t> openHashes_;  // their keys' hashes
    std::unique_ptr<char[]> decoded_;  // strings that held escapes, decoded
    char* decodedEnd_ = nullptr;
    bool stoppedBeforeAFault_ = false;
    std::string refusal_;
    std::string faultLead_;
    std::size_t faultResumesAt_ = 0;
    std::size_t faultLastTokenAt_ = 0;
    std::size_t faultStoppedAt_ = 0;
    const char* lastToken_ = nullptr;  // the start of the last string or number taken
    bool faultPlaced_ = false;
    // The containers being read: an object or an array, and where its
    // children begin in the list of those being read.
    struct Open {
        bool object;
        std::size_t base;
    };
    std::vector<Open> openContainers_;
    const char* start_ = nullptr;
    const char* at_ = nullptr;
    const char* end_ = nullptr;

    // A value being read is the top-level one or a child being read.
    static constexpr std::size_t rootPlace = static_cast<std::size_t>(-1);
    Node& at(std::size_t place) { return place == rootPlace ? root_ : open_[place]; }
    bool value(std::size_t node, std::size_t depth);
    bool container(std::size_t node, bool object, std::size_t depth);
    bool string(std::string_view& out);
    bool number(Node& node);
    void skipSpace();
    void appendText(const Node& node, std::string& out) const;
    // A fault of the JSON in the innermost container: the parser stood at
    // `resume` in the state that `lead` puts it in. Each container it lies
    // in then puts its own lead in front (`leadInto`).
    bool faultAt(const char* resume, std::string_view lead);
    bool faultInValue(const char* resume, std::string_view lead);
    std::string placeOfOpenMember() const;
};

}  // namespace pd::handover
