// Reads back the quick-help files of a root (the feeder file, the category
// page and the three kind indexes) into contexts of lines and links. Pure:
// the files' bytes (or lines) in, the contexts and the faults found out;
// nothing is opened or printed here.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

// One file of the root: its name (as the index files are named, matched
// without regard to case) and its bytes (code page 437, CR LF or LF).
struct QuickHelpSource {
    std::string fileName;
    std::string bytes;
};

// A place in a file: the file's name and a line number from 1.
struct HelpPlace {
    std::string fileName;
    int line = 0;
};

// A fault of the input, with the place where it was found, told in a fixed
// text of the program or in one made for it.
struct HelpWarning {
    HelpPlace place;
    std::string_view fixed;  // a text that lasts as long as the program
    std::string made;
    std::string_view message() const { return made.empty() ? fixed : std::string_view(made); }
};

struct HelpLink {
    std::string_view text;    // what the link shows
    std::string_view target;  // the context it leads to, trailing blanks kept
};

// A line as the file holds it (without its line end). A line with a link is
// `before`, then the link; the link's target runs to the end of the line.
// Its texts are views into the text of its context.
struct HelpLine {
    int number = 0;
    std::string_view text;
    std::string_view before;
    std::optional<HelpLink> link;
};

struct HelpContext {
    std::string name;
    HelpPlace declared;  // the heading line; line 0 for a kind index, which its file implies
    std::vector<HelpLine> lines;
    // The lines' text in one piece, which their views point into: it stays
    // where it is when the context moves, so a context is moved, never copied.
    std::unique_ptr<char[]> text;
    // A context of the feeder file that is not closed by its link back to the
    // main index: the file was cut inside it.
    bool cutShort = false;
    // Earlier declarations of the same name, replaced by this later one.
    std::vector<HelpPlace> replaced;
    // Those declarations themselves, oldest first (their own `earlier` empty):
    // designs of one name in several files each leave one.
    std::vector<HelpContext> earlier;
};

// Keeps `kept` (some of the context's lines) as its lines, with a text that
// holds only theirs: the rest of the context's text is freed. A kept line's
// `before` and link lie within its `text`, as the reader makes them.
void keepLines(HelpContext& context, std::vector<HelpLine> kept);

struct QuickHelpRoot {
    std::vector<HelpContext> contexts;  // in the order of the sources and of their headings
    std::vector<HelpWarning> warnings;
};

// A line with a link, as views into the line: what comes before the link,
// what it shows and its target.
struct HelpLinkParts {
    std::string_view before;
    std::string_view text;
    std::string_view target;
};

// The link of a line: "\a\b" text "\b\v" target (literal backslash pairs);
// nullopt without a link; `broken` is set for a "\a\b" without its "\b\v".
std::optional<HelpLinkParts> lineLink(std::string_view line, bool* broken);

// Reads the files. A ".context " line starts a context of the file; an
// index file's lines form the context of its kind. Faults become warnings:
// lines before the first context heading, a context declared again (the
// later one is kept), a feeder context cut short, an index line without its
// link, a link without its target. An index line repeated word for word
// (older roots hold some) is kept once.
QuickHelpRoot readQuickHelpFiles(const std::vector<QuickHelpSource>& sources);

// The same, one line at a time, for a root too big to hold whole: the lines
// of each file (without their line ends) between startFile and endFile, the
// files in the order readQuickHelpFiles takes them. Each context, once it is
// complete, goes through `digest` (which may take out what its reader does
// not need) and is kept in `root`; with `each` set it is handed there
// instead and nothing is kept (nor is a second declaration of a name told).
class QuickHelpReader {
public:
    std::function<void(HelpContext&)> digest;
    std::function<void(HelpContext&&)> each;
    QuickHelpRoot root;

    void startFile(std::string fileName);
    void addLine(std::string_view text);
    void endFile();

private:
    // The places of root.contexts by name, an open-addressing table of
    // place + 1 (0 for a free slot), its size a power of two at most half
    // full: adding a context allocates nothing but the table's growth.
    std::vector<std::size_t> byName_;
    std::size_t& slotOf(std::string_view name);
    // The key of a place in byName_: the name of the context there.
    auto contextNames() {
        return [this](std::size_t place) -> std::string_view { return root.contexts[place].name; };
    }
    template <typename KeyOf>
    static std::size_t& slotIn(std::vector<std::size_t>& table, std::string_view key, KeyOf keyOf);
    template <typename KeyOf>
    static void makeRoom(std::vector<std::size_t>& table, std::size_t count, KeyOf keyOf);
    std::string fileName_;
    int slot_ = -1;  // the kind index the file is, -1 for a file of contexts
    bool feeder_ = false;
    int number_ = 0;
    int strayFrom_ = 0;
    std::optional<HelpContext> context_;
    // The lines of the open context, given to it whole when it is complete:
    // their places in `text_`, whose first `textSize_` bytes are theirs one
    // after another (the room beyond is taken when it runs out, doubling).
    // Both buffers are kept from one context to the next.
    struct Pending {
        int number;
        std::size_t start, size;  // the line in text_
        // With a link: the sizes of what comes before it and of its text,
        // and where its target starts within the line.
        bool link;
        std::size_t beforeSize, textStart, textSize, targetStart;
    };
    std::vector<Pending> lines_;
    std::string text_;
    std::size_t textSize_ = 0;
    // An index file's lines with a link, as their places in lines_ in a
    // table as byName_ is.
    std::vector<std::size_t> seen_;
    std::size_t seenCount_ = 0;
    std::string_view textOf(const Pending& line) const;
    // Whether the line at `place` of lines_ (one with a link) repeats one
    // met before in the file; a new one is put in seen_.
    bool seenBefore(std::size_t place);
    void forgetSeen();

    HelpWarning& addWarning(const std::string& fileName, int line);
    void warn(int line, std::string_view fixed);
    void warnMade(int line, std::string made);
    const Pending& addParsedLine(int number, std::string_view text, bool& broken);
    void add(HelpContext&& context);
    void finishContext();
};

}  // namespace pd
