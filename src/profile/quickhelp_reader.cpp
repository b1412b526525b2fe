#include "profile/quickhelp_reader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "format/texts.h"
#include "profile/quickhelp.h"

namespace pd {

namespace {

// What a file of the root is, by its name matched without regard to case:
// the kind slot 0..2 of an index file, or the feeder file.
struct FileRole {
    int slot = -1;
    bool feeder = false;
};

// The role of a name as it stands, compared with the root's names.
FileRole roleNamed(std::string_view name) {
    FileRole role;
    role.feeder = name == feederFileName;
    for (int i = 0; i < 3 && !role.feeder && role.slot < 0; ++i)
        if (name == indexFileNames[i]) role.slot = i;
    return role;
}

FileRole roleOf(std::string_view fileName) {
    // The files are mostly named in upper case already: only a name that
    // is none of them as it stands is put in upper case and tried again.
    const FileRole role = roleNamed(fileName);
    return role.feeder || role.slot >= 0 ? role : roleNamed(upperCase(fileName));
}

// Whether the line starts with `prefix` (not empty): most lines differ from
// it in their first character, which is tested before the rest is compared.
bool startsWith(std::string_view line, std::string_view prefix) {
    return line.size() >= prefix.size() && *line.data() == *prefix.data() &&
           std::memcmp(line.data() + 1, prefix.data() + 1, prefix.size() - 1) == 0;
}

// Compared with a row of blanks a block at a time, not character by
// character; most lines that are not blank show it in their first one.
bool isBlank(std::string_view text) {
    static constexpr std::string_view blanks = "                                ";
    if (!text.empty() && *text.data() != ' ') return false;
    while (!text.empty()) {
        const std::size_t block = std::min(text.size(), blanks.size());
        if (std::memcmp(text.data(), blanks.data(), block) != 0) return false;
        text.remove_prefix(block);
    }
    return true;
}

// A message made of its pieces in one string, sized once.
std::string message(std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (std::string_view piece : pieces) size += piece.size();
    std::string text(size, '\0');
    char* at = text.data();
    for (std::string_view piece : pieces) {
        if (piece.empty()) continue;
        std::memcpy(at, piece.data(), piece.size());
        at += piece.size();
    }
    return text;
}

// A line number as its decimal digits, in `digits`.
std::string_view lineNumberText(int line, char (&digits)[16]) {
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, line);
    return std::string_view(digits, static_cast<std::size_t>(end.ptr - digits));
}

}  // namespace

std::optional<HelpLinkParts> lineLink(std::string_view line, bool* broken) {
    if (broken) *broken = false;
    const std::size_t start = findText(line, linkStart);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t textStart = start + linkStart.size();
    const std::size_t middle = findText(line, linkMiddle, textStart);
    if (middle == std::string_view::npos) {
        if (broken) *broken = true;
        return std::nullopt;
    }
    // Both marks lie within the line, so the parts are taken without checks.
    const char* const at = line.data();
    const std::size_t targetStart = middle + linkMiddle.size();
    return HelpLinkParts{std::string_view(at, start), std::string_view(at + textStart, middle - textStart),
                         std::string_view(at + targetStart, line.size() - targetStart)};
}

// Faults come in numbers in a damaged root: room for many at once. The
// warning is made in its place, with no copy to move there.
HelpWarning& QuickHelpReader::addWarning(const std::string& fileName, int line) {
    if (root.warnings.capacity() == 0) root.warnings.reserve(256);
    HelpWarning& warning = root.warnings.emplace_back();
    warning.place.fileName = fileName;
    warning.place.line = line;
    return warning;
}

void QuickHelpReader::warn(int line, std::string_view fixed) { addWarning(fileName_, line).fixed = fixed; }

void QuickHelpReader::warnMade(int line, std::string made) { addWarning(fileName_, line).made = std::move(made); }

const QuickHelpReader::Pending& QuickHelpReader::addParsedLine(int number, std::string_view text, bool& broken) {
    Pending& line = lines_.emplace_back();
    line.number = number;
    line.start = textSize_;
    line.size = text.size();
    line.link = false;
    if (text.size() > text_.size() - textSize_) text_.resize(std::max(2 * text_.size(), textSize_ + text.size()));
    if (!text.empty()) std::memcpy(text_.data() + textSize_, text.data(), text.size());
    textSize_ += text.size();
    if (const std::optional<HelpLinkParts> parts = lineLink(text, &broken)) {
        line.link = true;
        line.beforeSize = parts->before.size();
        line.textStart = static_cast<std::size_t>(parts->text.data() - text.data());
        line.textSize = parts->text.size();
        line.targetStart = static_cast<std::size_t>(parts->target.data() - text.data());
    }
    if (broken) warn(number, "a link without its target (\"\\b\\v\" is missing)");
    return line;
}

std::string_view QuickHelpReader::textOf(const Pending& line) const {
    return std::string_view(text_.data() + line.start, line.size);
}

// The slot of `key` in `table`: the first free one from where its hash
// points, or the one of the place whose key it is.
template <typename KeyOf>
std::size_t& QuickHelpReader::slotIn(std::vector<std::size_t>& table, std::string_view key, KeyOf keyOf) {
    const std::size_t mask = table.size() - 1;
    for (std::size_t at = std::hash<std::string_view>{}(key) & mask;; at = (at + 1) & mask) {
        std::size_t& slot = table[at];
        if (slot == 0 || keyOf(slot - 1) == key) return slot;
    }
}

// Makes room in `table` for `count` places, which `keyOf` tells the keys of;
// their slots are found again when it grows.
template <typename KeyOf>
void QuickHelpReader::makeRoom(std::vector<std::size_t>& table, std::size_t count, KeyOf keyOf) {
    if (2 * count <= table.size()) return;
    const std::size_t size = std::max<std::size_t>(16, 2 * table.size());
    const std::vector<std::size_t> old = std::exchange(table, std::vector<std::size_t>(size, 0));
    for (const std::size_t place : old)
        if (place != 0) slotIn(table, keyOf(place - 1), keyOf) = place;
}

std::size_t& QuickHelpReader::slotOf(std::string_view name) {
    return slotIn(byName_, name, contextNames());
}

// The table is emptied for the next file with its room kept.
void QuickHelpReader::forgetSeen() {
    if (seenCount_ != 0) std::fill(seen_.begin(), seen_.end(), 0);
    seenCount_ = 0;
}

bool QuickHelpReader::seenBefore(std::size_t place) {
    const auto keyOf = [this](std::size_t at) { return textOf(lines_[at]); };
    makeRoom(seen_, seenCount_ + 1, keyOf);
    std::size_t& slot = slotIn(seen_, keyOf(place), keyOf);
    if (slot != 0) return true;
    slot = place + 1;
    ++seenCount_;
    return false;
}

// Adds a context; a name declared before is replaced by the later one.
void QuickHelpReader::add(HelpContext&& context) {
    if (digest) digest(context);
    if (each) {
        each(std::move(context));
        return;
    }
    makeRoom(byName_, root.contexts.size() + 1, contextNames());
    std::size_t& slot = slotOf(context.name);
    if (slot == 0) {
        slot = root.contexts.size() + 1;
        if (root.contexts.capacity() == 0) root.contexts.reserve(16);
        root.contexts.push_back(std::move(context));
        return;
    }
    HelpContext& old = root.contexts[slot - 1];
    char digits[16];
    std::string made = message({"the context \"", withoutTrailingView(context.name), "\" is declared again (first at ",
                                old.declared.fileName, " line ", lineNumberText(old.declared.line, digits),
                                "); the later one is used"});
    addWarning(context.declared.fileName, context.declared.line).made = std::move(made);
    context.replaced = std::move(old.replaced);
    context.earlier = std::move(old.earlier);
    // A name declared once again is often declared more times.
    if (context.replaced.capacity() == 0) {
        context.replaced.reserve(4);
        context.earlier.reserve(4);
    }
    context.replaced.push_back(old.declared);
    old.earlier.clear();
    old.replaced.clear();
    context.earlier.push_back(std::move(old));
    old = std::move(context);
}

void QuickHelpReader::startFile(std::string fileName) {
    fileName_ = std::move(fileName);
    const FileRole role = roleOf(fileName_);
    slot_ = role.slot;
    feeder_ = role.feeder;
    number_ = 0;
    strayFrom_ = 0;
    forgetSeen();
    context_.reset();
    lines_.clear();
    textSize_ = 0;
    // Room for the lines of a context of a few screens, taken once for all.
    if (lines_.capacity() < 32) lines_.reserve(32);
    if (text_.size() < 1024) text_.resize(1024);
    // An index file's lines form the context of its kind.
    if (slot_ >= 0) {
        context_.emplace();
        context_->name = kindIndexContexts[slot_];
        context_->declared.fileName = fileName_;
    }
}

void QuickHelpReader::addLine(std::string_view text) {
    const int number = ++number_;
    bool broken = false;
    if (slot_ >= 0) {
        const Pending& line = addParsedLine(number, text, broken);
        if (line.link) {
            // An index line repeated word for word is kept once.
            if (seenBefore(lines_.size() - 1)) {
                textSize_ = line.start;
                lines_.pop_back();
            }
        } else if (!broken && !isBlank(text)) {
            warn(number, "an index line without its link");
        }
        return;
    }
    if (startsWith(text, contextHeading)) {
        finishContext();
        context_.emplace();
        context_->name.assign(text.data() + contextHeading.size(), text.size() - contextHeading.size());
        context_->declared.fileName = fileName_;
        context_->declared.line = number;
    } else if (context_) {
        addParsedLine(number, text, broken);
    } else if (!isBlank(text) && strayFrom_ == 0) {
        strayFrom_ = number;
    }
}

void QuickHelpReader::finishContext() {
    if (!context_) return;
    if (feeder_ && slot_ < 0) {
        bool closed = false;
        if (!lines_.empty() && lines_.back().link && lines_.back().beforeSize == 0) {
            const Pending& last = lines_.back();
            closed = textOf(last).substr(last.targetStart) == mainIndexContext;
        }
        if (!closed) {
            context_->cutShort = true;
            warnMade(context_->declared.line, message({"the context \"", withoutTrailingView(context_->name),
                                                   "\" ends without its closing links (the file was cut inside it)"}));
        }
    }
    HelpContext& context = *context_;
    // The lines' text moves to the context in one piece, and each line
    // becomes views into it.
    if (textSize_ != 0) {
        context.text = std::make_unique_for_overwrite<char[]>(textSize_);
        std::memcpy(context.text.get(), text_.data(), textSize_);
    }
    const char* const base = context.text.get();
    context.lines.resize(lines_.size());
    HelpLine* next = context.lines.data();
    for (const Pending& p : lines_) {
        HelpLine& line = *next++;
        line.number = p.number;
        if (p.size == 0) continue;
        const char* const at = base + p.start;
        line.text = std::string_view(at, p.size);
        if (p.link) {
            line.before = std::string_view(at, p.beforeSize);
            line.link = HelpLink{std::string_view(at + p.textStart, p.textSize),
                                 std::string_view(at + p.targetStart, p.size - p.targetStart)};
        }
    }
    lines_.clear();
    textSize_ = 0;
    add(std::move(context));
    context_.reset();
}

void keepLines(HelpContext& context, std::vector<HelpLine> kept) {
    // The text of each kept line, one after another; its other views lie
    // within it and keep their places there.
    std::size_t size = 0;
    for (const HelpLine& line : kept) size += line.text.size();
    std::unique_ptr<char[]> text = size ? std::make_unique_for_overwrite<char[]>(size) : nullptr;
    std::size_t at = 0;
    const auto moved = [](std::string_view view, std::string_view from, const char* to) {
        return view.empty() ? std::string_view() : std::string_view(to + (view.data() - from.data()), view.size());
    };
    for (HelpLine& line : kept) {
        if (line.text.empty()) continue;
        char* const to = text.get() + at;
        std::memcpy(to, line.text.data(), line.text.size());
        line.before = moved(line.before, line.text, to);
        if (line.link) line.link = HelpLink{moved(line.link->text, line.text, to), moved(line.link->target, line.text, to)};
        line.text = std::string_view(to, line.text.size());
        at += line.text.size();
    }
    context.lines = std::move(kept);
    context.text = std::move(text);
}

void QuickHelpReader::endFile() {
    finishContext();
    forgetSeen();
    if (strayFrom_ > 0) warn(strayFrom_, "text before the first context heading is left out");
    strayFrom_ = 0;
}

QuickHelpRoot readQuickHelpFiles(const std::vector<QuickHelpSource>& sources) {
    QuickHelpReader reader;
    for (const QuickHelpSource& source : sources) {
        reader.startFile(source.fileName);
        forEachLine(source.bytes, [&reader](std::string_view line) {
            reader.addLine(line);
            return true;
        });
        reader.endFile();
    }
    return std::move(reader.root);
}

}  // namespace pd
